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
QRD_REFUSE(dbfSetFilter, WORKAREA*, DBFILTERINFO*)
QRD_REFUSE(dbfClearFilter, WORKAREA*)
QRD_REFUSE(dbfClearLocate, WORKAREA*)
QRD_REFUSE(dbfClearScope, WORKAREA*)
QRD_REFUSE(dbfClearQuery, WORKAREA*)
QRD_REFUSE(dbfFilterText, WORKAREA*, char*, int32_t)
QRD_REFUSE(dbfSetLocate, WORKAREA*, DBSCOPEINFO*)
QRD_REFUSE(dbfSetScope, WORKAREA*, DBSCOPE*)
QRD_REFUSE(dbfSetQuery, WORKAREA*, const char*)
QRD_REFUSE(dbfTestQuery, WORKAREA*, const char*)
QRD_REFUSE(dbfQueryCount, WORKAREA*, uint32_t*)
QRD_REFUSE(dbfSetQueryBit, WORKAREA*, uint16_t, VALUE*)
QRD_REFUSE(dbfGetQueryBit, WORKAREA*, uint32_t)
QRD_REFUSE(dbfSetRel, WORKAREA*, DBRELINFO*)
QRD_REFUSE(dbfRelEval, WORKAREA*, DBRELINFO*)
QRD_REFUSE(dbfChildSync, WORKAREA*, DBRELINFO*)
QRD_REFUSE(dbfChildStart, WORKAREA*, DBRELINFO*)
QRD_REFUSE(dbfChildEnd, WORKAREA*, DBRELINFO*)
QRD_REFUSE(dbfClearRel, WORKAREA*)
QRD_REFUSE(dbfForceRel, WORKAREA*)
QRD_REFUSE(dbfSyncChildren, WORKAREA*)
QRD_REFUSE(dbfFilterAlias, WORKAREA*, DBFILTERALIAS*)
QRD_REFUSE(dbfFilterDlg, WORKAREA*, void*, char*)

// The filter builder's window procedures: no dialog exists yet, so every
// message is left unhandled.
QRD_EXPORT intptr_t QRD_CALL BuildFilterDialog(void*, uint32_t, uintptr_t, intptr_t) { return 0; }
QRD_EXPORT intptr_t QRD_CALL StatusBarWndProc(void*, uint32_t, uintptr_t, intptr_t) { return 0; }
