// qm_IndexCheck: a full check of an index file against the selected table,
// done by the driver's order checker (dbfOrderInfo item kOrderInfoCheck,
// which checks the current order's tree as stored and its entries against
// the table's records).
#include <algorithm>
#include <cstring>
#include <string>

#include "driver/frame/order_check_item.h"
#include "driver/frame/unmended_order.h"
#include "engine/driver_loader.h"
#include "engine/errors.h"
#include "engine/orders.h"
#include "engine/qrd60.h"
#include "engine/task_context.h"
#include "engine/work_areas.h"

namespace {

// The check's report on an index that a table open for reading only
// refuses, from the refusal's detail.
std::string UnmendedReport(const std::string& detail) {
  if (detail == kUnkeyedAppendsDetail) {
    return "records missing from the order: " + detail + " (an open for writing adds them)";
  }
  return detail +
         ": the order may hold its old key or none (an open for writing sets its keys right)";
}

void CopyReport(const char* report, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  size_t copied = std::min(std::strlen(report), static_cast<size_t>(size - 1));
  std::memcpy(buffer, report, copied);
  buffer[copied] = '\0';
}

}  // namespace

QM_API int32_t qm_IndexCheck(const char* file, char* buffer, int32_t size) {
  using namespace qm;
  OpenTable table = SelectedTable();
  if (!table) return -1;
  const int area = SelectedArea();
  AreaRecord* record = RecordOf(area);
  const size_t openBefore = record->orders.size();
  const int32_t previous = qm_IndexOrd();
  const int32_t recno = qm_RecNo();
  const int number = OpenOrder(*table.driver, area, file);
  if (number == 0) {
    // On a table open for reading only, the driver refuses an index that a
    // killed writer left unmended (the keys of the records appended last
    // missing, a record marked as being changed; an open for writing mends
    // it): that refusal is what the check finds.
    std::string detail;
    if (!OrderLeftUnmended(&detail)) return -1;
    qm_ClearError();
    CopyReport(UnmendedReport(detail).c_str(), buffer, size);
    return 0;
  }
  const bool openedHere = record->orders.size() > openBefore;

  char report[kOrderCheckReportSize] = {};
  const uint64_t errorsBefore = ErrorCount();
  const bool sound =
      table.driver->Call<kSlot_dbfOrderInfo>(table.wa, kOrderInfoCheck, report) != 0;
  bool failed = !sound && ErrorCount() != errorsBefore;
  // A driver without the check answers the item with 0 and no report.
  if (!sound && !failed && report[0] == '\0') {
    RaiseError(kErrUnsupported, "qm_IndexCheck");
    failed = true;
  }

  // Leave the table as it was: the order closed again when it was opened
  // for the check, the previous order current, the same record.
  if (openedHere) qm_IndexClose(number);
  qm_SetOrder(previous);
  qm_Go(recno);
  if (failed) return -1;
  CopyReport(report, buffer, size);
  return sound ? 1 : 0;
}
