// The details window of one result row: the headword, its language and word
// type, and the reverse search (each translation with the words that
// translate back to it). Rows of the reverse list can be spoken, shown in
// full or copied.
#pragma once

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/forms/own_fenster.h"
#include "app/toolkit/header_list_box.h"
#include "formats/dictionary/entry_fields.h"

namespace rure::shell {

// What the window shows (texts in Windows-1252).
struct EntryDetails {
  std::string headword;        // column 1 of the result row
  std::string wordTypeName;    // of the row's word type
  int wordType = 0;
  dictionary::Side searchSide = dictionary::Side::kMother;
  std::string searchLanguage;  // name of the search side's language
  std::string otherLanguage;
  std::vector<std::string> reverseRows;  // "translation|word, word"
  bool speechEnabled = false;  // the main window's pronunciation button is
  bool tabbedLayout = false;
};

// Speaks a word of the foreign language as a word of the given type.
using PronounceWord = std::function<void(const std::string& word, int wordType)>;

class TWBAnzeigeDialog : public TOwnFenster {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 628;
  static constexpr int kClientHeight = 308;
  // A details notice gets one line per this many characters.
  static constexpr int kDetailLineLength = 50;

  explicit TWBAnzeigeDialog(QWidget* parent = nullptr);

  void Prepare(const EntryDetails& details, PronounceWord pronounce);

  QLabel* MutterspracheLabel;
  QLabel* MutterLabel;
  QLabel* Wortartlabel;
  toolkit::THeaderListBox* GegenListe;
  QPushButton* Playbutton;
  QPushButton* Detailbutton;
  QMenu* PopupMenu;
  QAction* PopiSprachausgabe;
  QAction* PopiDetails;
  QAction* PopiKopieren;

  // The row actions.
  void PlaybuttonClick();
  void DetailbuttonClick();
  void KopierenClick();

 private:
  void SetCaptions();
  // The row an action works on: with none selected, a list of exactly one
  // row gets it selected; otherwise the notice (text number, lines) is
  // shown and -1 returned.
  int SettledRow(int noticeNumber, int noticeLines);

  std::vector<std::string> rows_;
  int wordType_ = 0;
  dictionary::Side searchSide_ = dictionary::Side::kMother;
  PronounceWord pronounce_;
};

// The number of lines of the notice that shows a details text.
int DetailNoticeLines(const std::string& text);

}  // namespace rure::shell
