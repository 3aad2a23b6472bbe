// The 77-slot function table handed to the engine. Its slot order is the
// binding contract: the engine calls the driver only through it.
#pragma once

#include "driver/frame/exports.h"

// X(slot, function) for every slot that holds an exported dbf function.
#define QRD_FUNCTION_SLOTS(X)                                                  \
  X(0, dbfBof) X(1, dbfEof) X(2, dbfFound) X(3, dbfGoBottom) X(4, dbfGo)       \
  X(5, dbfGoTop) X(6, dbfSeek) X(7, dbfSkip) X(8, dbfSkipFilter)               \
  X(9, dbfAddField) X(10, dbfAppend) X(11, dbfDelete) X(12, dbfDeleted)        \
  X(13, dbfFieldCount) X(14, dbfFieldName) X(15, dbfFlush)                     \
  X(16, dbfGetValue) X(17, dbfGoCold) X(18, dbfGoHot) X(19, dbfPutRec)         \
  X(20, dbfPutValue) X(21, dbfRecall) X(22, dbfRecCount) X(23, dbfRecno)       \
  X(24, dbfSetFieldExtent) X(25, dbfAlias) X(26, dbfClose) X(27, dbfCreate)    \
  X(28, dbfInfo) X(29, dbfNew) X(30, dbfOpen) X(31, dbfRelease)                \
  X(32, dbfSysName) X(33, dbfPack) X(34, dbfTrans) X(35, dbfTransRec)          \
  X(36, dbfZap) X(37, dbfChildEnd) X(38, dbfChildStart) X(39, dbfChildSync)    \
  X(40, dbfSyncChildren) X(41, dbfClearRel) X(42, dbfForceRel)                 \
  X(43, dbfRelEval) X(44, dbfUnsupported) X(45, dbfSetRel)                     \
  X(46, dbfOrderListAdd) X(47, dbfOrderListClear) X(48, dbfOrderListDelete)    \
  X(49, dbfOrderListFocus) X(50, dbfOrderListRebuild) X(51, dbfOrderCreate)    \
  X(52, dbfOrderInfo) X(53, dbfClearFilter) X(54, dbfClearLocate)              \
  X(55, dbfClearScope) X(56, dbfFilterText) X(57, dbfSetFilter)                \
  X(58, dbfSetLocate) X(59, dbfSetScope) X(60, dbfClearQuery)                  \
  X(61, dbfSetQuery) X(62, dbfTestQuery) X(63, dbfQueryCount)                  \
  X(64, dbfFilterAlias) X(65, dbfFilterDlg) X(66, dbfSetQueryBit)              \
  X(67, dbfGetQueryBit) X(68, dbfCompile) X(69, dbfEvalBlock) X(70, dbfLock)   \
  X(71, dbfUnlock) X(72, dbfSetPassword) X(73, dbfEncryptDbf)                  \
  X(74, dbfDecryptDbf)

// Slot numbers by function name: kSlot_dbfOpen == 30.
enum FunctionSlot : int {
#define QRD_SLOT_ENUM(slot, fn) kSlot_##fn = slot,
  QRD_FUNCTION_SLOTS(QRD_SLOT_ENUM)
#undef QRD_SLOT_ENUM
  kSlotKeyAddDrop = 75,  // (work area, key, add flag): always refuses
  kSlotNoOperation = 76, // (two arguments): does nothing, returns 0
  kFunctionSlotCount = 77,
};

// The slot function types, so that a caller can type a slot by its name:
// SlotFunction<kSlot_dbfOpen> is uint16_t (*)(WORKAREA*, DBOPENINFO*).
template <int Slot> struct SlotSignature;
#define QRD_SLOT_SIGNATURE(slot, fn) \
  template <> struct SlotSignature<slot> { using type = decltype(&fn); };
QRD_FUNCTION_SLOTS(QRD_SLOT_SIGNATURE)
#undef QRD_SLOT_SIGNATURE
template <> struct SlotSignature<kSlotKeyAddDrop> {
  using type = uint16_t(QRD_CALL*)(WORKAREA*, void*, int32_t);
};
template <> struct SlotSignature<kSlotNoOperation> {
  using type = uint16_t(QRD_CALL*)(void*, void*);
};
template <int Slot> using SlotFunction = typename SlotSignature<Slot>::type;
