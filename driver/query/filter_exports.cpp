// The filter of a work area: dbfSetFilter, dbfClearFilter, dbfFilterText.
#include <cstring>

#include "driver/dbf/record_access.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/dbf/preparation.h"
#include "driver/ntx/ntx_header.h"
#include "driver/ntx/order_state.h"
#include "driver/query/conditions.h"
#include "driver/query/visibility.h"

using namespace qrd;
using namespace qrd::query;

QRD_EXPORT uint16_t QRD_CALL dbfSetFilter(WORKAREA* wa, DBFILTERINFO* info) {
  if (!Prepare(wa, "RC")) return 0;
  dbf::TableState* state = dbf::StateOf(wa);
  if (state == nullptr) return RaiseError(kErrWorkArea);
  if (info == nullptr || info->text == nullptr) return RaiseError(kErrInvalidAddress);
  const char* text = info->text->data.text;
  // A text that does not compile as a condition leaves the old filter.
  expr::CompiledExpr* compiled = CompileCondition(wa, *state, text);
  if (compiled == nullptr) return 0;
  Condition* filter = MakeCondition(text, compiled);
  if (filter == nullptr) return 0;
  ClearFilter(*state);
  state->filter = filter;
  if (info->compiled != nullptr) info->compiled->data.ptr = compiled;
  return 1;
}

QRD_EXPORT uint16_t QRD_CALL dbfClearFilter(WORKAREA* wa) {
  dbf::TableState* state = dbf::StateOf(wa);
  if (state != nullptr) ClearFilter(*state);
  return 1;
}

// The text that restricts the table: the filter, else the query, else (with
// option 0) the FOR condition of the current order. The buffer is left as
// it is when there is none.
QRD_EXPORT uint16_t QRD_CALL dbfFilterText(WORKAREA* wa, char* buffer, int32_t option) {
  dbf::TableState* state = dbf::StateOf(wa);
  if (state == nullptr || buffer == nullptr) return 1;
  if (Condition* filter = FilterOf(*state)) {
    std::strcpy(buffer, filter->text);
    return 1;
  }
  if (const char* query = QueryText(*state)) {
    std::strcpy(buffer, query);
    return 1;
  }
  ntx::OrderState* order = ntx::CurrentOrder(*state);
  if (option == 0 && order != nullptr && order->hasFor) {
    ntx::HeaderText(order->header, ntx::header_offset::kForExpression, buffer);
  }
  return 1;
}
