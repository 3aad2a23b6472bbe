/*
 * Opens the trainer's NSX tables through the table component with no password, and the folder is
 * first given a trailing separator.
 */
#include "app/trainer/trainer_tables.h"

#include <filesystem>
#include <system_error>

#include "platform/paths.h"
#include "tables/orrery_table.h"

namespace rure::trainer {

std::string WithFolderSeparator(const std::string& folder) {
  // An empty folder stays empty; a folder ending in either slash is returned as it is.
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder;
  return folder + "\\";
}

bool TrainerTableExists(const std::string& folder, const std::string& fileName) {
  std::error_code error;
  return std::filesystem::is_regular_file(
      platform::ResolvePath(WithFolderSeparator(folder) + fileName), error);
}

void OpenTrainerTable(orrery::TOrreryTable& table, const std::string& folder,
                      const std::string& fileName, TableAccess access) {
  // Closing first lets one table object be reopened on another file or in another access mode.
  table.Close();
  table.SetDatabaseName(WithFolderSeparator(folder));
  table.SetTableName(fileName);
  table.SetTableType(orrery::TOrreryTableType::ttQMNSX);
  table.SetPassword("");
  table.SetReadOnly(access == TableAccess::kShared);
  table.SetExclusive(access == TableAccess::kExclusive);
  table.Open();
}

}  // namespace rure::trainer
