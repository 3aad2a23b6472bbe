/*
 * Keeps one DialogTextTable and the data directory. LoadDialogLanguage closes any open table and
 * resets to German. It then opens the letter's table only if the resolved path is a regular file,
 * and records the table's name and button-bar language when Open succeeds. LookupText reads from
 * the open table and falls back to the given or built-in German text, trimming either one.
 */
#include "app/shell/texts/dialog_texts.h"

#include <filesystem>

#include "app/shell/texts/german_texts.h"
#include "formats/dictionary/text_trim.h"
#include "platform/paths.h"

namespace rure::shell {

DialogTexts::DialogTexts(std::unique_ptr<dialog_texts::DialogTextTable> table,
                         std::string dataDirectory)
    : table_(std::move(table)), dataDirectory_(std::move(dataDirectory)) {}

std::string DialogTexts::TablePath(std::string_view letter) const {
  std::string fileName = dialog_texts::DialogTableFileName(letter);
  // An empty file name means German or an unknown letter, and then no path is built.
  if (fileName.empty()) return {};
  return (std::filesystem::path(dataDirectory_) / fileName).string();
}

bool DialogTexts::LoadDialogLanguage(std::string_view letter) {
  // The previous name is copied before the reset, because the return value compares against it.
  const std::string previous = openTableName_;
  table_->Close();
  openTableName_.clear();
  buttonBarLanguage_ = dialog_texts::lcDeutsch;

  const std::string path = TablePath(letter);
  if (!path.empty()) {
    // Names are matched without regard to case, as the original file
    // system did ("valdo_e.GLC" serves for Valdo_E.glc).
    const std::string resolved = platform::ResolvePath(path);
    std::error_code error;
    // The error_code overload makes a missing or unreadable path give false instead of throwing.
    if (std::filesystem::is_regular_file(resolved, error) && table_->Open(resolved)) {
      // The canonical name is recorded, not the spelling on disk: "Valdo_N.glc" even when the file
      // is "VALDO_N.GLC".
      openTableName_ = dialog_texts::DialogTableFileName(letter);
      buttonBarLanguage_ = dialog_texts::ButtonBarLanguageOf(letter);
    } else {
      // Closed again so that a failed Open leaves no table open.
      table_->Close();
    }
  }
  // False only when a table is open and has the same name as before. Loading "F" twice gives true,
  // then false; German after German gives true, since no table is open.
  return !(table_->IsOpen() && openTableName_ == previous);
}

std::string DialogTexts::LookupText(int number, std::string_view fallback) const {
  if (table_->IsOpen()) {
    if (std::optional<std::string> stored = table_->Find(number)) {
      // A text stored empty comes back empty instead of falling back.
      return dictionary::Trim(*stored);
    }
  }
  return dictionary::Trim(fallback);
}

std::string DialogTexts::LookupText(int number) const {
  return LookupText(number, GermanText(number));
}

}  // namespace rure::shell
