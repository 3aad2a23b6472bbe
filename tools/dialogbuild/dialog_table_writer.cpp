/*
 * Builds one dialog table from scratch through the engine's qm_ calls, which act on the current
 * open table, so their order matters. WriteDialogTable removes every old file of the table and
 * sorts a copy of the texts by number. It then creates the two-field table, appends and commits
 * the records, builds the number index and closes the table. Only then is the table reopened
 * exclusively and encrypted with the dialog password. Each step's failure is turned into text by
 * EngineFailure from the engine's last error.
 */
#include "tools/dialogbuild/dialog_table_writer.h"

#include <algorithm>
#include <filesystem>

#include "engine/qrd60.h"
#include "formats/dialog_texts/dialog_language.h"
#include "platform/file_names.h"
#include "platform/paths.h"

namespace rure::dialogbuild {
namespace {

// A text number with more than six digits does not fit the NR field.
constexpr uint16_t kNumberWidth = 6;  // text numbers up to 999999

std::string EngineFailure(const std::string& what) {
  // Must run right after the failing call, before another engine call replaces the error text and
  // code.
  const char* text = qm_ErrorText();
  return what + ": " + (text != nullptr && *text ? text : "unknown error") + " (" +
         std::to_string(qm_ErrorCode()) + ")";
}

// Removes a file in whatever letter case it was written.
void RemoveAnyCase(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  // The second removal covers a file whose name differs from path only in letter case; errors are
  // ignored, so absent files are fine.
  std::filesystem::remove(platform::ResolvePath(path.string()), ignored);
}

void RemoveOldFiles(const std::filesystem::path& table, char letter) {
  RemoveAnyCase(table);
  for (const char* extension : {".DBT", ".TAG"}) {
    RemoveAnyCase(platform::CompanionName(table.string(), extension));
  }
  // The index file lies beside the table under the name from TagFileName, not under the table's
  // own name.
  RemoveAnyCase(table.parent_path() / TagFileName(letter));
}

std::string WriteRecords(const std::vector<dialog_texts::DialogText>& texts) {
  const std::string numberField(dialog_texts::kNumberField);
  const std::string textField(dialog_texts::kTextField);
  for (const dialog_texts::DialogText& text : texts) {
    // Stops at the first text that fails, names its number in the report and commits nothing.
    if (!qm_AppendBlank() ||
        !qm_PutField(numberField.c_str(), std::to_string(text.number).c_str()) ||
        !qm_Replace(textField.c_str(), QM_MEMO_TEXT, text.text.c_str())) {
      return EngineFailure("cannot write text " + std::to_string(text.number));
    }
  }
  return qm_Commit() ? std::string() : EngineFailure("cannot commit");
}

std::string Encrypt(const std::string& tablePath) {
  if (qm_UseEx(tablePath.c_str(), nullptr, QM_EXCLUSIVE, QM_NSX, 0) < 1) {
    return EngineFailure("cannot open " + tablePath + " to encrypt it");
  }
  const std::string password(dialog_texts::kDialogTablePassword);
  if (!qm_SetPassword(password.c_str()) || !qm_EncryptDbf()) {
    // The failure text is taken before qm_Close so that the close cannot change what is reported.
    const std::string failure = EngineFailure("cannot encrypt " + tablePath);
    qm_Close();
    return failure;
  }
  return qm_Close() ? std::string() : EngineFailure("cannot close " + tablePath);
}

}  // namespace

std::string TagFileName(char letter) {
  // With letter F this gives the tag name followed by ".FNX".
  return std::string(dialog_texts::kDialogTableTag) + "." + letter + "NX";
}

std::string WriteDialogTable(const std::string& tablePath, char letter,
                             const std::vector<dialog_texts::DialogText>& texts) {
  const std::filesystem::path table(tablePath);
  RemoveOldFiles(table, letter);

  // Sorted so that the records lie in number order, whatever order the text file had.
  std::vector<dialog_texts::DialogText> sorted = texts;
  std::sort(sorted.begin(), sorted.end(),
            [](const dialog_texts::DialogText& a, const dialog_texts::DialogText& b) {
              return a.number < b.number;
            });

  const std::string numberField(dialog_texts::kNumberField);
  const std::string textField(dialog_texts::kTextField);
  const QmFieldDef fields[] = {
      {numberField.c_str(), 'N', kNumberWidth, 0},
      {textField.c_str(), 'M', 10, 0},
  };
  // Clears any stale error so that a failing create reports its own cause.
  qm_ClearError();
  if (qm_Create(tablePath.c_str(), nullptr, 2, fields, QM_NSX) < 1) {
    return EngineFailure("cannot create " + tablePath);
  }
  std::string failure = WriteRecords(sorted);
  if (failure.empty()) {
    const std::string index = (table.parent_path() / TagFileName(letter)).string();
    // Built only after the records are committed, so the index covers every record.
    if (qm_IndexCreate(index.c_str(), numberField.c_str(), nullptr, 0, 0) < 1) {
      failure = EngineFailure("cannot create the tag " + index);
    }
  }
  // The table is closed even after a failure; a close error is reported only when nothing failed
  // before it.
  if (!qm_Close() && failure.empty()) failure = EngineFailure("cannot close " + tablePath);
  // Encryption opens the table again exclusively, so it can only come after the close.
  if (failure.empty()) failure = Encrypt(tablePath);
  return failure;
}

}  // namespace rure::dialogbuild
