// The table layer's side of relations: closing a parent clears its relations.
#include "driver/dbf/table_hooks.h"
#include "driver/frame/exports.h"

namespace qrd::dbf {

void ClearChildRelations(WORKAREA* wa) {
  if (wa != nullptr && wa->childRelations != nullptr) dbfClearRel(wa);
}

}  // namespace qrd::dbf
