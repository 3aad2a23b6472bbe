#include "engine/relations.h"

#include <string>

#include "engine/task_context.h"

namespace qm {
namespace {

constexpr uint16_t kInfoKeyExpression = 2;
constexpr uint16_t kInfoTagName = 8;
constexpr size_t kInfoTextSize = 1024;

// A text item of the current area's current order, kept until the next call.
const char* CurrentOrderText(uint16_t item) {
  static std::string text;
  text.clear();
  Driver* driver = Driver::IfLoaded();
  WORKAREA* wa = WorkAreaOf(SelectedArea());
  if (driver == nullptr || wa == nullptr || wa->tableState == nullptr) return text.c_str();
  char buffer[kInfoTextSize] = {};
  if (wa->resultItem != nullptr) wa->resultItem->type = 0;  // the current order
  if (driver->Call<kSlot_dbfOrderInfo>(wa, item, buffer) != 0) text = buffer;
  return text.c_str();
}

}  // namespace

void SyncChildren(const Driver& driver, WORKAREA* parent) {
  if (parent != nullptr && parent->childRelations != nullptr) {
    driver.Call<kSlot_dbfSyncChildren>(parent);
  }
}

void ForgetRelationsTo(const Driver& driver, WORKAREA* child) {
  for (int area = 1; area < kAreaTableSize; ++area) {
    WORKAREA* parent = WorkAreaOf(area);
    if (parent == nullptr || parent == child) continue;
    for (DBRELINFO* rel = parent->childRelations; rel != nullptr; rel = rel->next) {
      if (rel->child == child) {
        driver.Call<kSlot_dbfClearRel>(parent);
        break;
      }
    }
  }
}

void QRD_CALL RelationClearedService(DBRELINFO*) {}

void QRD_CALL RelationSetService(DBRELINFO*) {}

// The child owes its positioning, and so do its own children: a grandchild
// read before its parent settles its parent first. Relations that lead in a
// circle are followed no deeper than there are areas.
void QRD_CALL SynchroniseChildService(DBRELINFO* relation) {
  static int depth = 0;
  Driver* driver = Driver::IfLoaded();
  if (driver == nullptr || relation == nullptr || relation->child == nullptr) return;
  driver->Call<kSlot_dbfChildSync>(relation->child, relation);
  if (relation->child->childRelations == nullptr || depth >= kAreaTableSize) return;
  ++depth;
  driver->Call<kSlot_dbfSyncChildren>(relation->child);
  --depth;
}

// Evaluates the relation on the parent's record; the driver finds the key
// in the parent's result item.
void QRD_CALL ForceRelationService(DBRELINFO* relation) {
  Driver* driver = Driver::IfLoaded();
  if (driver != nullptr && relation != nullptr && relation->parent != nullptr) {
    driver->Call<kSlot_dbfRelEval>(relation->parent, relation);
  }
}

const char* QRD_CALL KeyExpressionService() { return CurrentOrderText(kInfoKeyExpression); }

const char* QRD_CALL OrderTextService() { return CurrentOrderText(kInfoTagName); }

}  // namespace qm
