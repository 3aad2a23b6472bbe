/*
 * Opens the closed table exclusively, sets the dictionary password, encrypts the table in place
 * and closes it. Each step's failure returns the engine's error text; after a failed encryption
 * the table is closed first.
 */
#include "tools/dictbuild/table_encryption.h"

#include "engine/qrd60.h"

namespace rure::dictbuild {

std::string EncryptDictionaryTable(const std::string& tablePath) {
  qm_ClearError();
  if (qm_UseEx(tablePath.c_str(), nullptr, QM_EXCLUSIVE, QM_NSX, 0) < 1) {
    return "cannot open " + tablePath + ": " + qm_ErrorText();
  }
  if (!qm_SetPassword(kDictionaryPassword) || !qm_EncryptDbf()) {
    const std::string failure = "cannot encrypt " + tablePath + ": " + qm_ErrorText();
    qm_Close();
    return failure;
  }
  if (!qm_Close()) return "cannot close " + tablePath + ": " + qm_ErrorText();
  return {};
}

}  // namespace rure::dictbuild
