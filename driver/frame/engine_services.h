// The engine's table of service functions, handed to the driver by
// LoadFuncTable. Slot n is the n-th pointer-sized entry. The driver calls the
// engine only through this table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/frame/records.h"

// A service whose arguments are given by the component that uses it.
using GenericService = void(QRD_CALL*)();

struct EngineServices {
  // 0: address of the first occurrence of ch in text, or null.
  char*(QRD_CALL* findChar)(const char* text, int32_t ch);
  // 1, 2: transform a key in place for national sorting (ascending, descending).
  void(QRD_CALL* keyTransformAscending)(char* key, uint16_t length, int32_t characterKey);
  void(QRD_CALL* keyTransformDescending)(char* key, uint16_t length, int32_t characterKey);
  // 3: compare two keys over length bytes; negative, zero or positive.
  int32_t(QRD_CALL* compareKeys)(const char* a, const char* b, uint16_t length,
                                 int32_t oemFlag, int32_t characterKey,
                                 TaskContext* task);
  // 4: a block of size bytes or null.
  void*(QRD_CALL* allocate)(uint32_t size);
  // 5: a block of the new size holding the old contents; the old block is consumed.
  void*(QRD_CALL* reallocate)(void* block, uint32_t size);
  // 6: the type of a field of the current area, as text.
  const char*(QRD_CALL* fieldType)(const char* fieldName);
  // 7: the current value of a field as text.
  const char*(QRD_CALL* fieldText)(const char* fieldName);
  // 8: filter builder: install a filter text on the current area as a query
  // (null removes the query and the filter); nonzero when one was installed.
  int32_t(QRD_CALL* filterInstall)(const char* text);
  // 9: the name of field number n of the current area.
  const char*(QRD_CALL* fieldNameByNumber)(uint16_t number, int32_t zero);
  // 10: key expression of the engine's current order.
  const char*(QRD_CALL* keyExpression)();
  // 11: order text read by set scope; empty means no scope condition.
  const char*(QRD_CALL* orderText)();
  // 12: filter builder: number of records the installed filter selects.
  int32_t(QRD_CALL* filterCount)();
  // 13: logical value of a field, nonzero for true.
  int32_t(QRD_CALL* logicalField)(const char* fieldName);
  GenericService reserved14;
  // 15: filter builder: optimisation level of an expression (0 none, 1
  // partial, 2 full).
  int32_t(QRD_CALL* filterOptimisation)(const char* text);
  // 16: order status.
  uint16_t(QRD_CALL* orderStatus)();
  // 17: the calling task's context.
  TaskContext*(QRD_CALL* currentTask)();
  GenericService reserved18;
  // 19: number of fields of the current area.
  uint16_t(QRD_CALL* fieldCount)();
  // 20, 21: decimals and length of a field of the current area.
  int16_t(QRD_CALL* fieldDecimals)(const char* fieldName);
  uint16_t(QRD_CALL* fieldLength)(const char* fieldName);
  // 22: area number of an alias, 0 when unknown.
  uint16_t(QRD_CALL* aliasToArea)(const char* alias);
  // 23: raise an error with a text for the "%s" place (text may be null).
  void(QRD_CALL* raiseErrorText)(int32_t code, const char* text);
  // 24 to 27: relation callbacks, called with the child's area current.
  void(QRD_CALL* relationCleared)(DBRELINFO* relation);
  void(QRD_CALL* relationSet)(DBRELINFO* relation);
  void(QRD_CALL* synchroniseChild)(DBRELINFO* relation);
  void(QRD_CALL* forceRelation)(DBRELINFO* relation);
  // 28: release a block from slot 4 or 5.
  void(QRD_CALL* release)(void* block);
  // 29: a query text the driver cannot turn into a bitmap.
  void(QRD_CALL* queryHandOver)(const char* expression);
  GenericService reserved30;
  // 31: raise an error without text.
  void(QRD_CALL* raiseError)(int32_t code);
  // 32: the memo text of a field in a new block, freed through slot 28.
  char*(QRD_CALL* memoText)(const char* fieldName);
  // 33: transform a text in place for a descending key.
  void(QRD_CALL* descendKey)(TaskContext* task, char* text);
  // 34: a text of the driver's string table by identifier.
  const char*(QRD_CALL* stringById)(uint32_t id);
};

constexpr int kEngineServiceSlots = 35;
static_assert(sizeof(EngineServices) == kEngineServiceSlots * sizeof(void*),
              "one pointer per slot");
static_assert(offsetof(EngineServices, raiseErrorText) == 23 * sizeof(void*));
static_assert(offsetof(EngineServices, release) == 28 * sizeof(void*));
static_assert(offsetof(EngineServices, raiseError) == 31 * sizeof(void*));
static_assert(offsetof(EngineServices, stringById) == 34 * sizeof(void*));
