#include "formats/dialog_texts/orrery_dialog_text_table.h"

#include <filesystem>

#include "formats/dialog_texts/dialog_language.h"
#include "tables/orrery_error.h"

namespace rure::dialog_texts {

OrreryDialogTextTable::OrreryDialogTextTable() : table_("GLCTable") {}

bool OrreryDialogTextTable::Open(const std::string& path) {
  Close();
  std::filesystem::path file(path);
  try {
    table_.SetDatabaseName(file.parent_path().string());
    table_.SetTableName(file.filename().string());
    table_.SetTableType(orrery::TOrreryTableType::ttQMNSX);
    table_.SetReadOnly(true);
    table_.SetExclusive(false);
    table_.SetPassword(kDialogTablePassword);
    table_.Open();
    table_.SetOrder(table_.TagArea(kDialogTableTag));
    // A table without the tag cannot be searched by number: it counts as
    // missing.
    if (table_.IndexOrd() == 0) table_.Close();
  } catch (const orrery::EOrreryError&) {
    table_.Close();
  }
  return table_.Active();
}

void OrreryDialogTextTable::Close() { table_.Close(); }

bool OrreryDialogTextTable::IsOpen() const { return table_.Active(); }

std::optional<std::string> OrreryDialogTextTable::Find(int number) {
  if (!table_.Active()) return std::nullopt;
  try {
    table_.Seek(std::to_string(number));
    // Seek leaves the cursor on some record even when the number is
    // missing, or past the last one, where the fields read as 0: only a
    // record with the number itself counts.
    if (table_.Eof() || table_.FieldByName(kNumberField).AsInteger() != number) {
      return std::nullopt;
    }
    return table_.FieldByName(kTextField).AsString();
  } catch (const orrery::EOrreryError&) {
    return std::nullopt;
  }
}

}  // namespace rure::dialog_texts
