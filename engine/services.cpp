/*
 * Builds the table of engine callbacks that the driver and the filter builder call back through.
 * Each slot is a thin adapter onto an engine function for memory, errors, the task context, or the
 * field, relation and query services; slots left unassigned stay zeroed. Services() builds the
 * table on its first call and returns the same address on every call after that.
 */
#include "engine/services.h"

#include <cstring>

#include "engine/driver_loader.h"
#include "engine/errors.h"
#include "engine/field_services.h"
#include "engine/memory.h"
#include "engine/query_calls.h"
#include "engine/relations.h"
#include "engine/task_context.h"

namespace qm {
namespace {

char* QRD_CALL FindChar(const char* text, int32_t ch) {
  // The cast fits the slot's char* return type.
  return const_cast<char*>(std::strchr(text, ch));
}

// Keys compare by byte order; national sorting is not offered.
int32_t QRD_CALL CompareKeys(const char* a, const char* b, uint16_t length, int32_t, int32_t,
                             TaskContext*) {
  // Exactly `length` bytes are compared and the other three arguments are ignored; the result is
  // memcmp's, so only its sign is defined.
  return std::memcmp(a, b, length);
}

void* QRD_CALL AllocateService(uint32_t size) { return Allocate(size); }
void* QRD_CALL ReallocateService(void* block, uint32_t size) { return Reallocate(block, size); }
void QRD_CALL ReleaseService(void* block) { Release(block); }

TaskContext* QRD_CALL CurrentTask() { return &Task(); }

void QRD_CALL RaiseErrorTextService(int32_t code, const char* text) { RaiseError(code, text); }
void QRD_CALL RaiseErrorService(int32_t code) { RaiseError(code, nullptr); }

const char* QRD_CALL StringById(uint32_t id) {
  Driver* driver = Driver::IfLoaded();
  const char* text = driver != nullptr ? driver->String(id) : nullptr;
  // An empty text stands in for both an unloaded driver and an unknown id, so callers never
  // receive null.
  return text != nullptr ? text : "";
}

EngineServices MakeServices() {
  EngineServices services{};
  services.findChar = FindChar;
  services.compareKeys = CompareKeys;
  services.allocate = AllocateService;
  services.reallocate = ReallocateService;
  services.fieldType = FieldTypeService;
  services.fieldText = FieldTextService;
  services.fieldNameByNumber = FieldNameService;
  services.logicalField = LogicalFieldService;
  services.keyExpression = KeyExpressionService;
  services.orderText = OrderTextService;
  services.currentTask = CurrentTask;
  services.relationCleared = RelationClearedService;
  services.relationSet = RelationSetService;
  services.synchroniseChild = SynchroniseChildService;
  services.forceRelation = ForceRelationService;
  services.fieldCount = FieldCountService;
  services.fieldDecimals = FieldDecimalsService;
  services.fieldLength = FieldLengthService;
  services.aliasToArea = AliasToAreaService;
  services.raiseErrorText = RaiseErrorTextService;
  services.release = ReleaseService;
  services.raiseError = RaiseErrorService;
  services.memoText = MemoTextService;
  services.descendKey = DescendKeyService;
  services.stringById = StringById;
  services.filterInstall = FilterInstallService;
  services.filterCount = FilterCountService;
  services.filterOptimisation = FilterOptimisationService;
  services.queryHandOver = QueryHandOverService;
  return services;
}

}  // namespace

EngineServices* Services() {
  // A function-local static is built once, so every caller shares one table.
  static EngineServices services = MakeServices();
  return &services;
}

}  // namespace qm
