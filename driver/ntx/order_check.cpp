// The full check of the current order behind dbfOrderInfo item
// kOrderInfoCheck (driver/frame/order_check_item.h).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/dbf/record_access.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/frame/unmended_order.h"
#include "driver/dbf/preparation.h"
#include "driver/ntx/invariant_check.h"
#include "driver/ntx/ntx_io.h"
#include "driver/ntx/order_check.h"
#include "driver/ntx/order_sync.h"

namespace qrd::ntx {
namespace {

// Copies at most size - 1 bytes of text and always ends with a NUL, so a size of 5 turns "sound:
// ..." into "soun". A null report or a size of zero or less writes nothing.
void CopyReport(const std::string& text, char* report, int32_t size) {
  if (report == nullptr || size <= 0) return;
  size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(report, text.data(), length);
  report[length] = '\0';
}

}  // namespace

uint16_t CheckCurrentOrder(WORKAREA* wa, char* report, int32_t size) {
  // Blanking the report first means every early return, including the error paths, leaves an empty
  // string rather than old text.
  CopyReport("", report, size);
  if (!qrd::Prepare(wa, "RC")) return 0;
  qrd::dbf::TableState* state = qrd::dbf::StateOf(wa);
  if (state == nullptr || state->currentOrder == nullptr) {
    return qrd::RaiseError(qrd::kErrOrderSelect);
  }
  qrd::ntx::OrderState& order = *qrd::ntx::CurrentOrder(*state);
  // Pending changes of the order are flushed before the walk, so the check reads the tree as it
  // stands after the last write.
  if (!qrd::ntx::Flush(order)) return 0;
  // The record number is saved here because checking the entries moves the table to the records it
  // reads.
  const uint32_t recno = state->recno;
  qrd::ntx::TreeReport result = qrd::ntx::CheckTree(order);
  if (result.ok) qrd::ntx::CheckEntriesAgainstTable(order, result);
  // Checking the entries reads records: go back to where the table was.
  if (recno <= qrd::dbf::RecordCount(*state)) {
    dbfGo(wa, recno);
  } else {
    // A saved number past the last record (the phantom position, such as after an append or at end
    // of file) cannot be reached with dbfGo, so the phantom record is restored instead.
    qrd::dbf::GoPhantom(*state);
  }
  if (!result.ok) {
    // A record whose key change was cut short is mended by the next writer.
    ChangeMarks marks;
    // If the change marks cannot be read, the list stays empty and the problem is reported without
    // a note about marked records.
    const std::vector<uint32_t> marked =
        ReadChangeMarks(order, marks) ? MarkedRecords(marks) : std::vector<uint32_t>{};
    if (!marked.empty()) {
      result.problem += " (" + MarkedRecordsDetail(marked) + ": the next open for writing sets " +
                        (marked.size() == 1 ? "its" : "their") + " keys right)";
    }
    CopyReport(result.problem, report, size);
    return 0;
  }
  // snprintf cuts the summary at 159 characters, and CopyReport may cut it further to the caller's
  // size.
  char text[160];
  std::snprintf(text, sizeof text, "sound: %zu keys, %llu pages, depth %d",
                result.entries.size(), static_cast<unsigned long long>(result.pages), result.depth);
  CopyReport(text, report, size);
  return 1;
}

}  // namespace qrd::ntx
