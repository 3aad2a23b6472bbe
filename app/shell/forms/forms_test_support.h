// Helpers of the forms' tests: a dialog-language table kept in memory, and
// an answer to modal dialogs that records what they showed.
#pragma once

#include <QDialog>
#include <QLabel>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/forms/modal_dialogs.h"
#include "app/toolkit/ansi_text.h"
#include "formats/dialog_texts/dialog_text_file.h"
#include "formats/dialog_texts/dialog_text_table.h"

namespace rure::shell::testing {

// Texts by number (Windows-1252); any existing file opens it.
class MemoryTextTable : public dialog_texts::DialogTextTable {
 public:
  explicit MemoryTextTable(std::map<int, std::string> texts) : texts_(std::move(texts)) {}
  bool Open(const std::string&) override { return open_ = true; }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  std::optional<std::string> Find(int number) override {
    auto it = texts_.find(number);
    if (it == texts_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::map<int, std::string> texts_;
  bool open_ = false;
};

// A dialog as the user saw it.
struct ShownDialog {
  QString className;
  QString caption;
  QString text;  // the message dialog's text
};

// Answers every modal dialog with `result` and records it.
class RecordingAnswer {
 public:
  explicit RecordingAnswer(int result = 2)
      : result_(result), scope_([this](QDialog& dialog) {
          ShownDialog shown{dialog.metaObject()->className(), dialog.windowTitle(), {}};
          if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("TextLabel"))) {
            shown.text = label->text();
          }
          shown_.push_back(shown);
          if (beforeAnswer) beforeAnswer(dialog);
          return result_;
        }) {}

  void SetResult(int result) { result_ = result; }
  const std::vector<ShownDialog>& Shown() const { return shown_; }
  std::function<void(QDialog&)> beforeAnswer;

 private:
  int result_;
  std::vector<ShownDialog> shown_;
  ScopedModalAnswer scope_;
};

// The texts of every dialog language by number (Windows-1252), read from
// the source tree's data/texts (QRD_SOURCE_DIR): German first, then the
// languages E, F, I, S, N, V with their letters. Empty without the tree.
struct LanguageTexts {
  char letter;
  std::map<int, std::string> texts;
};
inline std::vector<LanguageTexts> TextsOfEveryLanguage() {
  std::vector<LanguageTexts> languages;
  const char* source = std::getenv("QRD_SOURCE_DIR");
  if (!source) return languages;
  const std::pair<char, const char*> files[] = {{'D', "de"}, {'E', "en"}, {'F', "fr"},
                                                {'I', "it"}, {'S', "es"}, {'N', "nl"},
                                                {'V', "sv"}};
  for (const auto& [letter, name] : files) {
    std::ifstream in(std::filesystem::path(source) / "data/texts" / (std::string(name) + ".txt"));
    std::stringstream content;
    content << in.rdbuf();
    LanguageTexts language{letter, {}};
    for (const dialog_texts::DialogText& text :
         dialog_texts::ParseDialogTextFile(content.str()).texts) {
      language.texts[text.number] = text.text;
    }
    languages.push_back(std::move(language));
  }
  return languages;
}

}  // namespace rure::shell::testing
