// Table to table: the visible records of the work area, after an optional
// condition that becomes (and stays) the area's filter, appended one by one
// to the destination.
#include "driver/dbf/table_state.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/query/copying.h"

namespace qrd::query::copying {

uint16_t TransferTables(WORKAREA* wa, DBTRANSINFO* info) {
  dbf::TableState* state = dbf::StateOf(wa);
  if (state == nullptr) return RaiseError(kErrWorkArea);
  if (info->destination == nullptr) return RaiseError(kErrInvalidAddress);
  if (info->scope.condition != nullptr && info->scope.condition->data.text != nullptr &&
      info->scope.condition->data.text[0] != '\0') {
    VALUE compiled{};
    DBFILTERINFO filter{&compiled, info->scope.condition};
    if (dbfSetFilter(wa, &filter) == 0) return 0;
  }
  uint32_t count = 0;
  if (dbfQueryCount(wa, &count) == 0) return 0;
  TransferProgress progress(wa);
  if (dbfGoTop(wa) == 0) return 0;
  for (uint32_t i = 1; !state->eof && i <= count; ++i) {
    progress.Step(i, count);
    if (dbfTransRec(wa, info) == 0) return 0;
    if (dbfSkipFilter(wa, 1) == 0) return 0;
    LoadAfterSkip(wa, *state);
  }
  progress.Finish();
  return 1;
}

}  // namespace qrd::query::copying
