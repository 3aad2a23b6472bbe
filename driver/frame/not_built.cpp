// Functions of the table whose subsystems are not part of this library yet.
// Each refuses with error 8150 naming itself, so that a caller learns which
// operation is missing instead of getting a silent failure.
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"

#define QRD_REFUSE(name, ...)                                   \
  QRD_EXPORT uint16_t QRD_CALL name(__VA_ARGS__) {              \
    qrd::RaiseErrorText(qrd::kErrUnsupported, #name);           \
    return 0;                                                   \
  }

QRD_REFUSE(dbfTrans, WORKAREA*, DBTRANSINFO*)
QRD_REFUSE(dbfTransRec, WORKAREA*, DBTRANSINFO*)

