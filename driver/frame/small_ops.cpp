// The small operations of the frame that need no table: the driver's name
// and the refusal of unsupported calls.
#include <cstring>

#include "driver/frame/errors.h"
#include "driver/frame/exports.h"

namespace {

constexpr const char* kSystemName = "RAZUDU 4.00.xx";

}  // namespace

QRD_EXPORT uint16_t QRD_CALL dbfSysName(WORKAREA*, char* buffer) {
  std::strcpy(buffer, kSystemName);
  return 1;
}

QRD_EXPORT uint16_t QRD_CALL dbfUnsupported(void*) {
  qrd::RaiseError(qrd::kErrUnsupported);
  return 0;
}
