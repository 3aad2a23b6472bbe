#include "driver/frame/function_table.h"

#include "driver/frame/errors.h"

namespace {

// Keys built by the caller are neither added nor dropped by this driver.
uint16_t QRD_CALL RefuseKeyAddDrop(WORKAREA*, void*, int32_t add) {
  qrd::RaiseErrorText(qrd::kErrUnsupported,
                      add != 0 ? "qm_KeyAdd/qm_RYOKeyAdd" : "qm_KeyDrop/qm_RYOKeyDrop");
  return 0;
}

uint16_t QRD_CALL NoOperation(void*, void*) { return 0; }

FuncAddr g_functionTable[kFunctionSlotCount] = {
#define QRD_SLOT_ENTRY(slot, fn) reinterpret_cast<FuncAddr>(&fn),
    QRD_FUNCTION_SLOTS(QRD_SLOT_ENTRY)
#undef QRD_SLOT_ENTRY
    reinterpret_cast<FuncAddr>(&RefuseKeyAddDrop),
    reinterpret_cast<FuncAddr>(&NoOperation),
};

// The slot list must name every slot once, in order.
#define QRD_SLOT_CHECK(slot, fn) static_assert(kSlot_##fn == (slot));
QRD_FUNCTION_SLOTS(QRD_SLOT_CHECK)
#undef QRD_SLOT_CHECK
#define QRD_SLOT_COUNT(slot, fn) +1
static_assert(0 QRD_FUNCTION_SLOTS(QRD_SLOT_COUNT) == 75, "75 dbf functions");
#undef QRD_SLOT_COUNT

}  // namespace

QRD_EXPORT FuncAddr* QRD_CALL GetFuncTable() { return g_functionTable; }
