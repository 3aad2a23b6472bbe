// The texts of the program's captions, hints and messages in the current
// dialog language. German is written into the program; another language
// comes from its table in the program's "Data" folder, and a number the
// table lacks keeps its German text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "formats/dialog_texts/dialog_language.h"
#include "formats/dialog_texts/dialog_text_table.h"

namespace rure::shell {

class DialogTexts {
 public:
  // dataDirectory: the program directory's "Data" folder, where the
  // dialog-language tables lie.
  DialogTexts(std::unique_ptr<dialog_texts::DialogTextTable> table, std::string dataDirectory);

  // Opens the table of the letter, or none for German ("D" or empty) and for
  // a letter without a table. A missing or unreadable file, or one without
  // its order, leaves the texts German. Returns true when word-type names,
  // language names and the main window's captions must be fetched again:
  // always, unless the table that was open is open again.
  bool LoadDialogLanguage(std::string_view letter);

  // The text of a number in the open table, else fallback; trimmed. A text
  // stored empty stays empty.
  std::string LookupText(int number, std::string_view fallback) const;
  // The same with the German text written into the program as fallback.
  std::string LookupText(int number) const;

  // The language of the button bar's captions: the loaded letter's, or
  // lcDeutsch while no table is open.
  dialog_texts::TLanguage ButtonBarLanguage() const { return buttonBarLanguage_; }

  // The file name of the open table ("Valdo_E.glc"), empty when none is.
  const std::string& OpenTableName() const { return openTableName_; }

  // The path of the table of a letter, which need not exist; empty for
  // German and unknown letters.
  std::string TablePath(std::string_view letter) const;

 private:
  std::unique_ptr<dialog_texts::DialogTextTable> table_;
  std::string dataDirectory_;
  std::string openTableName_;
  dialog_texts::TLanguage buttonBarLanguage_ = dialog_texts::lcDeutsch;
};

}  // namespace rure::shell
