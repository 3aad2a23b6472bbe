#include "tools/dictbuild/table_encryption.h"

#include "engine/qrd60.h"

// Referenced weakly: an engine without encryption leaves the addresses null
// and the table is written plain, which the program reads as well (a plain
// record's status byte tells it is not encrypted).
extern "C" int32_t qm_SetPassword(const char* password) __attribute__((weak));
extern "C" int32_t qm_EncryptDbf() __attribute__((weak));

namespace rure::dictbuild {

bool EngineEncryptsTables() { return qm_SetPassword != nullptr && qm_EncryptDbf != nullptr; }

std::string EncryptDictionaryTable(const std::string& tablePath) {
  if (!EngineEncryptsTables()) {
    return "the table engine cannot encrypt tables yet (no qm_SetPassword/qm_EncryptDbf); " +
           tablePath + " stays unencrypted";
  }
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
