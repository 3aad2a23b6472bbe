// dbfTrans and dbfTransRec: which transfer a transfer record asks for.
#include "driver/dbf/table_state.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/query/copying.h"

using namespace qrd;
using namespace qrd::query::copying;

// Checks the work area, then the transfer record, then refuses a read-only destination before any
// transfer starts. A text file with a known format goes to an export or an import; everything else
// goes to the table-to-table copy.
QRD_EXPORT uint16_t QRD_CALL dbfTrans(WORKAREA* wa, DBTRANSINFO* info) {
  if (wa == nullptr) return RaiseError(kErrWorkArea);
  if (info == nullptr) return RaiseError(kErrInvalidAddress);
  if (info->destination != nullptr) {
    dbf::TableState* destination = dbf::StateOf(info->destination);
    if (destination != nullptr && destination->readOnly) {
      RaiseErrorText(kErrReadOnly, "");
      return 0;
    }
  }
  if (info->textFile != nullptr) {
    // Only a flags value exactly equal to kFlagExport exports; any other value, including one that
    // adds further flags to it, imports.
    const bool exporting = info->flags == kFlagExport;
    switch (info->format) {
      case kCodeFixedWidth:
        return exporting ? ExportFixedWidth(wa, info->textFile)
                         : ImportText(wa, info->textFile, info->format);
      case kCodeComma:
      case kCodeTab:
      case kCodeBlank:
      case kCodeUser:
        return exporting ? ExportDelimited(wa, info->textFile, info->format)
                         : ImportText(wa, info->textFile, info->format);
      // A text file with an unknown format code falls through to the table copy.
      default:
        break;
    }
  }
  return TransferTables(wa, info);
}

// Copies the current record only; TransferTables calls this once for each visible record.
QRD_EXPORT uint16_t QRD_CALL dbfTransRec(WORKAREA* wa, DBTRANSINFO* info) {
  if (wa == nullptr) return RaiseError(kErrWorkArea);
  if (info == nullptr) return RaiseError(kErrInvalidAddress);
  return CopyRecord(wa, info);
}
