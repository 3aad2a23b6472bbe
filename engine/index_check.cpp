// qm_IndexCheck: a full check of an index file against the selected table,
// done by the driver's order checker (its export "dbfOrderCheck", which
// checks the current order's tree as stored and its entries against the
// table's records).
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/driver_loader.h"
#include "engine/errors.h"
#include "engine/orders.h"
#include "engine/qrd60.h"
#include "engine/task_context.h"
#include "engine/work_areas.h"

namespace qm {
namespace {

constexpr const char* kCheckExport = "dbfOrderCheck";
constexpr int32_t kReportSize = 4096;

// (work area, report buffer, its size): 1 sound, 0 a problem (described in
// the report) or a failure (an error raised, the report empty).
using OrderCheckFn = uint16_t(QRD_CALL*)(WORKAREA*, char*, int32_t);

}  // namespace
}  // namespace qm

QM_API int32_t qm_IndexCheck(const char* file, char* buffer, int32_t size) {
  using namespace qm;
  OpenTable table = SelectedTable();
  if (!table) return -1;
  auto check = reinterpret_cast<OrderCheckFn>(table.driver->Export(kCheckExport));
  if (check == nullptr) return RaiseError(kErrUnsupported, "qm_IndexCheck"), -1;

  const int area = SelectedArea();
  AreaRecord* record = RecordOf(area);
  const size_t openBefore = record->orders.size();
  const int32_t previous = qm_IndexOrd();
  const int32_t recno = qm_RecNo();
  const int number = OpenOrder(*table.driver, area, file);
  if (number == 0) return -1;
  const bool openedHere = record->orders.size() > openBefore;

  char report[kReportSize] = {};
  const uint64_t errorsBefore = ErrorCount();
  const bool sound = check(table.wa, report, kReportSize) != 0;
  const bool failed = !sound && ErrorCount() != errorsBefore;

  // Leave the table as it was: the order closed again when it was opened
  // for the check, the previous order current, the same record.
  if (openedHere) qm_IndexClose(number);
  qm_SetOrder(previous);
  qm_Go(recno);
  if (failed) return -1;
  if (buffer != nullptr && size > 0) {
    size_t copied = std::min(std::strlen(report), static_cast<size_t>(size - 1));
    std::memcpy(buffer, report, copied);
    buffer[copied] = '\0';
  }
  return sound ? 1 : 0;
}
