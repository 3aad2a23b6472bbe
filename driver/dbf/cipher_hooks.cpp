// Record encryption. Records are stored plain unless the work area holds a
// password; encrypted tables need the cipher of the encryption layer, and
// without it a record is neither written as plain text marked encrypted
// nor handed out undecrypted: the operation is refused.
#include "driver/dbf/table_hooks.h"
#include "driver/frame/errors.h"

namespace qrd::dbf {

bool EncryptRecordBody(const WORKAREA* wa, uint8_t*, uint16_t) {
  return !PasswordSet(wa) || RaiseErrorText(kErrUnsupported, "record encryption");
}

bool DecryptRecordBody(const WORKAREA* wa, uint8_t*, uint16_t) {
  return !PasswordSet(wa) || RaiseErrorText(kErrUnsupported, "record encryption");
}

}  // namespace qrd::dbf
