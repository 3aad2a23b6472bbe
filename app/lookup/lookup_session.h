// The state of the main window that lookups read and write: the search
// edit, the result list, the labels and the lookup settings. The window
// shows this state; the lookup routines (search_entries.h, start_lookup.h,
// word_type_filter.h) change it.
#pragma once

#include <functional>
#include <string>

#include "app/lookup/numbered_text.h"
#include "app/lookup/result_list.h"
#include "app/lookup/word_types.h"
#include "formats/dictionary/dictionary_kind.h"
#include "formats/dictionary/entry_fields.h"

namespace orrery {
class TOrreryTable;
}

namespace rure::lookup {

inline constexpr NumberedText kNoSelectionText{3029, "(keine Auswahl)"};

struct LookupSession {
  // The open dictionary.
  orrery::TOrreryTable* dictionary = nullptr;
  std::string textM;  // name of language 1
  std::string textF;  // name of language 2
  dictionary::DictionaryKind kind = dictionary::DictionaryKind::kGeneral;

  // Settings.
  dictionary::Side searchSide = dictionary::Side::kMother;
  bool showLatinForms = false;    // LatGen
  bool removeSquareNotes = false; // the square-note switch of service mode
  int wordTypeFilter = 0;         // 0: none, else the only word type listed
  WordTypeNames wordTypeNames;
  TextLookup lookupText = [](int, std::string_view fallback) { return std::string(fallback); };

  // The window.
  std::string editText;
  bool editTextSelected = false;
  ResultList results;
  int selectedRow = -1;
  std::string hitCountLabel;
  std::string entryLabel1;
  std::string entryLabel2;
  std::string header1;  // column captions: search language, other language
  std::string header2;
  bool windowVisible = true;

  // Results and memory of the lookups.
  int hitCount = 0;
  int lineCount = 0;
  bool lastLookupInterruptible = true;
  std::string lastAutomaticKey;
  std::string searchLanguageName;  // set by each lookup from the search side
  std::string otherLanguageName;
  bool abortFlag = false;          // set by every key going down in the edit

  // Hooks into the window: pending window messages are handled between the
  // entries of an interruptible lookup (a key press there sets abortFlag);
  // the wait cursor shows during a full lookup; a notice goes to the message
  // dialog (caption "Hinweis", one line, centred, OK).
  std::function<void()> processPendingMessages;
  std::function<void(bool waiting)> showWaitCursor;
  std::function<void(const std::string& text)> showNotice;

  std::string Text(const NumberedText& text) const {
    return lookupText(text.number, text.germanDefault);
  }
  const std::string& LanguageName(dictionary::Side side) const {
    return side == dictionary::Side::kMother ? textM : textF;
  }
};

}  // namespace rure::lookup
