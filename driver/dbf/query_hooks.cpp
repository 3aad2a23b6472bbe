// The table layer's side of query bitmaps, and the query's answers to the
// visibility test (driver/query/visibility.h): a table without a query has
// no bits to keep current and hides nothing.
#include "driver/dbf/table_hooks.h"
#include "driver/query/visibility.h"

namespace qrd::dbf {

bool QueryBitmapActive(const TableState& state) { return state.query != nullptr; }

bool QueryKnownEmpty(const TableState&) { return false; }

void RefreshQueryBit(WORKAREA*, TableState&) {}

}  // namespace qrd::dbf

namespace qrd::query {

bool QueryBitSet(const dbf::TableState&, uint32_t) { return true; }

bool QueryAllowsCurrent(WORKAREA*, dbf::TableState&) { return true; }

const char* QueryText(const dbf::TableState&) { return nullptr; }

}  // namespace qrd::query
