// Record encryption: the body of a record (every byte after the status
// byte) passes through the table cipher under the work area's record key.
#include "driver/dbf/table_hooks.h"
#include "driver/files/cipher.h"

namespace qrd::dbf {

bool EncryptRecordBody(const WORKAREA* wa, uint8_t* image, uint16_t length) {
  if (PasswordSet(wa) && length > 1) files::EncryptBytes(wa->password, image + 1, length - 1u);
  return true;
}

bool DecryptRecordBody(const WORKAREA* wa, uint8_t* image, uint16_t length) {
  if (PasswordSet(wa) && length > 1) files::DecryptBytes(wa->password, image + 1, length - 1u);
  return true;
}

}  // namespace qrd::dbf
