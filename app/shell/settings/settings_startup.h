// The end of the start-up: choosing and opening the dictionary the program
// starts with (standard layout), and the state the start-up ends in.
#pragma once

#include <functional>

#include "app/lookup/numbered_text.h"
#include "app/shell/settings/dictionary_discovery.h"

namespace rure::shell {

enum class StartupState {
  kRunningWithDictionary,
  kRunningWithoutDictionary,  // the chosen dictionary's file is missing (a CD that is out)
  kEnded,                     // second instance, no dictionary installed, open error
};

// The problem message when no usable dictionary is installed (a one-line,
// centred message with OK only).
inline constexpr lookup::NumberedText kProblemCaption{5007, "Problem"};
inline constexpr lookup::NumberedText kNoDictionaryText{98050,
                                                        "Es ist kein W\xF6rterbuch installiert!"};

using ShowProblem =
    std::function<void(const lookup::NumberedText& caption, const lookup::NumberedText& text)>;

// The entry the program starts with: the saved one when it lies in the list,
// else the first.
int StartupDictionaryIndex(const DictionaryList& list);

// With an empty list: shows the problem message and ends. Else opens the
// start-up entry; a failed opening ends without a message.
StartupState OpenStartupDictionary(DictionaryList& list, DictionaryState& state,
                                   orrery::TOrreryTable& table,
                                   const LocateSoundTables& locateSoundTables,
                                   const ShowProblem& showProblem);

}  // namespace rure::shell
