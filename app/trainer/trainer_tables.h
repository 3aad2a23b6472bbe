// Opening the trainer's tables through the table component: NSX tables
// (their tags come with them), no password.
#pragma once

#include <string>

namespace orrery {
class TOrreryTable;
}

namespace rure::trainer {

enum class TableAccess {
  kShared,     // read-only, shared with the trainer
  kExclusive,  // writable, held alone: fails while the trainer has it open
};

// Whether `fileName` exists in `folder` (folder as stored: backslashes and a
// drive letter are resolved, letter case is matched loosely).
bool TrainerTableExists(const std::string& folder, const std::string& fileName);

// Opens folder + fileName; failures raise orrery::EOrreryError.
void OpenTrainerTable(orrery::TOrreryTable& table, const std::string& folder,
                      const std::string& fileName, TableAccess access);

// folder with a trailing backslash, as the trainer's folders are stored.
std::string WithFolderSeparator(const std::string& folder);

}  // namespace rure::trainer
