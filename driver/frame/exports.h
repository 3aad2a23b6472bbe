// The driver library's exported entry points: the four binding functions,
// the two window procedures and the 75 dbf functions. Every dbf function
// takes the engine's work area first and returns 1 for success, 0 for
// failure after one numbered error was raised (dbfAddField, dbfAppend and
// dbfLock return the codes their descriptions give).
#pragma once

#include <cstdint>

#include "driver/frame/engine_services.h"
#include "driver/frame/records.h"

// extern "C" keeps the names unmangled, which is what the symbol-table test compares against.
// Default visibility exports them even from a build that hides symbols by default. QRD_CALL makes
// them stdcall in a 32-bit x86 build.
#define QRD_EXPORT extern "C" __attribute__((visibility("default")))

using FuncAddr = void (*)();

// Binding.
QRD_EXPORT uint32_t QRD_CALL LoadFuncTable(EngineServices* services, const char* directory);
// Returns the 77-slot table from function_table.cpp. Slots 0 to 74 hold the dbf exports in
// QRD_FUNCTION_SLOTS order, and slots 75 and 76 hold two unexported helpers. Each entry is stored
// as FuncAddr, so a caller must cast it back to the slot's own signature (SlotFunction) before
// calling it.
QRD_EXPORT FuncAddr* QRD_CALL GetFuncTable();
// In the tests, a call with 7 returns 0 once the load count has fallen to -1.
QRD_EXPORT uint32_t QRD_CALL IsServerLoaded(uint32_t ignored);
// Decrements the load count and returns the new value. It is not held at zero: after two loads,
// three frees return 1, 0 and -1.
QRD_EXPORT int32_t QRD_CALL FreeFuncTable();

// Window procedures of the filter builder and the status bar.
QRD_EXPORT intptr_t QRD_CALL BuildFilterDialog(void* dialog, uint32_t message,
                                               uintptr_t wParam, intptr_t lParam);
QRD_EXPORT intptr_t QRD_CALL StatusBarWndProc(void* window, uint32_t message,
                                              uintptr_t wParam, intptr_t lParam);

// Tables: create, open, close.
QRD_EXPORT uint16_t QRD_CALL dbfNew(WORKAREA* wa, DBOPENINFO* info);
QRD_EXPORT uint16_t QRD_CALL dbfSetFieldExtent(WORKAREA* wa, uint16_t count);
QRD_EXPORT uint16_t QRD_CALL dbfAddField(WORKAREA* wa, DBFIELDINFO* field);
QRD_EXPORT uint16_t QRD_CALL dbfCreate(WORKAREA* wa);
QRD_EXPORT uint16_t QRD_CALL dbfRelease(WORKAREA* wa);
QRD_EXPORT uint16_t QRD_CALL dbfOpen(WORKAREA* wa, DBOPENINFO* info);
QRD_EXPORT uint16_t QRD_CALL dbfClose(WORKAREA* wa);
QRD_EXPORT uint16_t QRD_CALL dbfAlias(WORKAREA* wa, char* buffer);
// Copies the driver's name into buffer and returns 1; the tests pass a 32-byte buffer.
QRD_EXPORT uint16_t QRD_CALL dbfSysName(WORKAREA* wa, char* buffer);
QRD_EXPORT uint16_t QRD_CALL dbfInfo(WORKAREA* wa, uint16_t code, VALUE* value);
// Slot 44. Raises 8150 with an empty text and returns 0, even when its argument is null.
QRD_EXPORT uint16_t QRD_CALL dbfUnsupported(void* p);

// Fields and records.
QRD_EXPORT uint16_t QRD_CALL dbfFieldCount(WORKAREA* wa, uint16_t* count);
QRD_EXPORT uint16_t QRD_CALL dbfFieldName(WORKAREA* wa, uint16_t number, char* buffer);
QRD_EXPORT uint16_t QRD_CALL dbfRecCount(WORKAREA* wa, uint32_t* count);
QRD_EXPORT uint16_t QRD_CALL dbfRecno(WORKAREA* wa, VALUE* value);
QRD_EXPORT uint16_t QRD_CALL dbfBof(WORKAREA* wa, int32_t* flag);
QRD_EXPORT uint16_t QRD_CALL dbfEof(WORKAREA* wa, int32_t* flag);
QRD_EXPORT uint16_t QRD_CALL dbfFound(WORKAREA* wa, int32_t* flag);
QRD_EXPORT uint16_t QRD_CALL dbfGo(WORKAREA* wa, uint32_t recno);
QRD_EXPORT uint16_t QRD_CALL dbfGoTop(WORKAREA* wa);
QRD_EXPORT uint16_t QRD_CALL dbfGoBottom(WORKAREA* wa);
QRD_EXPORT uint16_t QRD_CALL dbfSkip(WORKAREA* wa, int32_t count);
QRD_EXPORT uint16_t QRD_CALL dbfSkipFilter(WORKAREA* wa, int32_t count);
QRD_EXPORT uint16_t QRD_CALL dbfSeek(WORKAREA* wa, int32_t softScope, VALUE* key);
// When value->type is kValueDescribe, the field's natural type code is filled in. A nonzero
// testEmpty asks for VALUE::empty to be set.
QRD_EXPORT uint16_t QRD_CALL dbfGetValue(WORKAREA* wa, uint16_t field, VALUE* value,
                                         int32_t testEmpty);
QRD_EXPORT uint16_t QRD_CALL dbfPutValue(WORKAREA* wa, uint16_t field, VALUE* value);
QRD_EXPORT uint16_t QRD_CALL dbfPutRec(WORKAREA* wa, const uint8_t* image);
QRD_EXPORT uint16_t QRD_CALL dbfAppend(WORKAREA* wa, uint16_t mode);
QRD_EXPORT uint16_t QRD_CALL dbfDelete(WORKAREA* wa);
QRD_EXPORT uint16_t QRD_CALL dbfRecall(WORKAREA* wa);
// The flag is 16 bits here, unlike the 32-bit flags of dbfBof, dbfEof and dbfFound, so callers
// must not mix up the pointer types.
QRD_EXPORT uint16_t QRD_CALL dbfDeleted(WORKAREA* wa, uint16_t* flag);
QRD_EXPORT uint16_t QRD_CALL dbfGoHot(WORKAREA* wa);
QRD_EXPORT uint16_t QRD_CALL dbfGoCold(WORKAREA* wa);
QRD_EXPORT uint16_t QRD_CALL dbfFlush(WORKAREA* wa);
QRD_EXPORT uint16_t QRD_CALL dbfPack(WORKAREA* wa);
QRD_EXPORT uint16_t QRD_CALL dbfZap(WORKAREA* wa);

// Copying.
QRD_EXPORT uint16_t QRD_CALL dbfTrans(WORKAREA* wa, DBTRANSINFO* info);
QRD_EXPORT uint16_t QRD_CALL dbfTransRec(WORKAREA* wa, DBTRANSINFO* info);

// Locking and encryption.
QRD_EXPORT uint16_t QRD_CALL dbfLock(WORKAREA* wa, DBLOCKINFO* info);
QRD_EXPORT uint16_t QRD_CALL dbfUnlock(WORKAREA* wa, uint32_t recno);
QRD_EXPORT uint16_t QRD_CALL dbfSetPassword(WORKAREA* wa, const char* password);
QRD_EXPORT uint16_t QRD_CALL dbfEncryptDbf(WORKAREA* wa);
QRD_EXPORT uint16_t QRD_CALL dbfDecryptDbf(WORKAREA* wa);

// Filters, scopes, locate, queries.
QRD_EXPORT uint16_t QRD_CALL dbfSetFilter(WORKAREA* wa, DBFILTERINFO* info);
QRD_EXPORT uint16_t QRD_CALL dbfClearFilter(WORKAREA* wa);
QRD_EXPORT uint16_t QRD_CALL dbfClearLocate(WORKAREA* wa);
QRD_EXPORT uint16_t QRD_CALL dbfClearScope(WORKAREA* wa);
QRD_EXPORT uint16_t QRD_CALL dbfClearQuery(WORKAREA* wa);
QRD_EXPORT uint16_t QRD_CALL dbfFilterText(WORKAREA* wa, char* buffer, int32_t option);
// The data field of info->flags carries LocateFlag bits, and info->recordFound receives the record
// found.
QRD_EXPORT uint16_t QRD_CALL dbfSetLocate(WORKAREA* wa, DBSCOPEINFO* info);
// scope->bottom may be null, which leaves only a top bound.
QRD_EXPORT uint16_t QRD_CALL dbfSetScope(WORKAREA* wa, DBSCOPE* scope);
QRD_EXPORT uint16_t QRD_CALL dbfSetQuery(WORKAREA* wa, const char* expression);
QRD_EXPORT uint16_t QRD_CALL dbfTestQuery(WORKAREA* wa, const char* expression);
QRD_EXPORT uint16_t QRD_CALL dbfQueryCount(WORKAREA* wa, uint32_t* count);
QRD_EXPORT uint16_t QRD_CALL dbfSetQueryBit(WORKAREA* wa, uint16_t flag, VALUE* value);
QRD_EXPORT uint16_t QRD_CALL dbfGetQueryBit(WORKAREA* wa, uint32_t recno);

// Relations.
QRD_EXPORT uint16_t QRD_CALL dbfSetRel(WORKAREA* wa, DBRELINFO* relation);
// Without a table, raises the invalid-address error rather than the work-area error the other
// relation and filter calls raise.
QRD_EXPORT uint16_t QRD_CALL dbfRelEval(WORKAREA* wa, DBRELINFO* relation);
QRD_EXPORT uint16_t QRD_CALL dbfChildSync(WORKAREA* wa, DBRELINFO* relation);
QRD_EXPORT uint16_t QRD_CALL dbfChildStart(WORKAREA* wa, DBRELINFO* relation);
QRD_EXPORT uint16_t QRD_CALL dbfChildEnd(WORKAREA* wa, DBRELINFO* relation);
QRD_EXPORT uint16_t QRD_CALL dbfClearRel(WORKAREA* wa);
QRD_EXPORT uint16_t QRD_CALL dbfForceRel(WORKAREA* wa);
QRD_EXPORT uint16_t QRD_CALL dbfSyncChildren(WORKAREA* wa);

// Filter builder.
QRD_EXPORT uint16_t QRD_CALL dbfFilterAlias(WORKAREA* wa, DBFILTERALIAS* alias);
// With a null work area, raises the work-area error and returns 0.
QRD_EXPORT uint16_t QRD_CALL dbfFilterDlg(WORKAREA* wa, void* parent, char* buffer);

// Orders.
QRD_EXPORT uint16_t QRD_CALL dbfOrderListAdd(WORKAREA* wa, DBORDERINFO* info);
QRD_EXPORT uint16_t QRD_CALL dbfOrderListDelete(WORKAREA* wa, DBORDERINFO* info);
QRD_EXPORT uint16_t QRD_CALL dbfOrderListFocus(WORKAREA* wa, DBORDERINFO* info);
QRD_EXPORT uint16_t QRD_CALL dbfOrderListClear(WORKAREA* wa);
QRD_EXPORT uint16_t QRD_CALL dbfOrderListRebuild(WORKAREA* wa);
// info->bagName must be set; a null one makes the creation fail. info->result first receives the
// compiled key, then the new order number.
QRD_EXPORT uint16_t QRD_CALL dbfOrderCreate(WORKAREA* wa, DBORDERCREATEINFO* info);
// item selects what is asked. kOrderInfoCheck (80) writes a report of up to kOrderCheckReportSize
// (1024) bytes into result. Without a table, raises the work-area error.
QRD_EXPORT uint16_t QRD_CALL dbfOrderInfo(WORKAREA* wa, uint16_t item, void* result);

// Expressions.
QRD_EXPORT uint16_t QRD_CALL dbfCompile(WORKAREA* wa, const char* text);
QRD_EXPORT uint16_t QRD_CALL dbfEvalBlock(WORKAREA* wa, VALUE* block);
