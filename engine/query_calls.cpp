// Queries on the selected table: the qm_ query calls and the services the
// driver and the filter builder call back.
#include "engine/query_calls.h"

#include "engine/driver_loader.h"
#include "engine/errors.h"
#include "engine/qrd60.h"
#include "engine/task_context.h"
#include "engine/work_areas.h"

namespace qm {

// A null text drops both the query and the filter of the selected area and returns 0; any other
// text goes to the driver as a query, returning 1 when it succeeds.
int32_t QRD_CALL FilterInstallService(const char* text) {
  OpenTable table = SelectedTable();
  if (!table) return 0;
  if (text == nullptr) {
    table.driver->Call<kSlot_dbfClearQuery>(table.wa);
    table.driver->Call<kSlot_dbfClearFilter>(table.wa);
    return 0;
  }
  return table.driver->Call<kSlot_dbfSetQuery>(table.wa, text) != 0 ? 1 : 0;
}

int32_t QRD_CALL FilterCountService() {
  OpenTable table = SelectedTable();
  uint32_t count = 0;
  // A missing table and a driver failure both give 0, which cannot be told apart from an empty
  // query; qm_QueryCount gives -1 for these instead.
  if (!table || table.driver->Call<kSlot_dbfQueryCount>(table.wa, &count) == 0) return 0;
  return static_cast<int32_t>(count);
}

int32_t QRD_CALL FilterOptimisationService(const char* text) {
  OpenTable table = SelectedTable();
  if (!table || text == nullptr) return 0;
  // The driver's level passes through unchanged; the tests show 2 when an order answers the whole
  // condition, 1 when it answers part of it and 0 when it answers none.
  return table.driver->Call<kSlot_dbfTestQuery>(table.wa, text);
}

// The condition becomes the filter of the area the query was set on, which
// is the selected one: every qm_ call acts on the selected area.
void QRD_CALL QueryHandOverService(const char* text) {
  OpenTable table = SelectedTable();
  if (!table || text == nullptr) return;
  VALUE compiled{};
  VALUE condition{};
  condition.data.text = const_cast<char*>(text);
  DBFILTERINFO info{};
  info.compiled = &compiled;
  info.text = &condition;
  table.driver->Call<kSlot_dbfSetFilter>(table.wa, &info);
}

}  // namespace qm

QM_API int32_t qm_SetQuery(const char* condition) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  // A null condition is sent to the driver as an empty text.
  return table.driver->Call<kSlot_dbfSetQuery>(table.wa, condition != nullptr ? condition : "") != 0
             ? 1
             : 0;
}

QM_API int32_t qm_TestQuery(const char* condition) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return -1;
  // The level alone cannot show failure, so any error raised during the call, seen as a change in
  // the error count, turns the result into -1.
  const uint64_t errors = qm::ErrorCount();
  const int32_t level =
      table.driver->Call<kSlot_dbfTestQuery>(table.wa, condition != nullptr ? condition : "");
  return qm::ErrorCount() != errors ? -1 : level;
}

QM_API int32_t qm_QueryCount() {
  qm::OpenTable table = qm::SelectedTable();
  uint32_t count = 0;
  if (!table || table.driver->Call<kSlot_dbfQueryCount>(table.wa, &count) == 0) return -1;
  return static_cast<int32_t>(count);
}

QM_API int32_t qm_SetQueryBit(int32_t recno, int32_t on) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  VALUE value{};
  value.data.i32 = recno;
  // Any nonzero `on` becomes 1; checking the record number is left to the driver.
  return table.driver->Call<kSlot_dbfSetQueryBit>(table.wa, static_cast<uint16_t>(on != 0), &value) != 0
             ? 1
             : 0;
}

QM_API int32_t qm_GetQueryBit(int32_t recno) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return -1;
  // The check comes before the cast to uint32_t, which would otherwise turn -1 into 4294967295.
  if (recno < 1) {
    qm::RaiseError(qm::kErrRecordNumber, nullptr);
    return -1;
  }
  const uint64_t errors = qm::ErrorCount();
  const uint16_t bit = table.driver->Call<kSlot_dbfGetQueryBit>(table.wa, static_cast<uint32_t>(recno));
  return qm::ErrorCount() != errors ? -1 : (bit != 0 ? 1 : 0);
}

QM_API int32_t qm_ClearQuery() {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  return table.driver->Call<kSlot_dbfClearQuery>(table.wa) != 0 ? 1 : 0;
}

QM_API int32_t qm_SetQueryAccumulate(int32_t on) {
  // Needs no open table: the setting is kept in the task context as 0 or 1, and the old value is
  // returned so a caller can restore it.
  int32_t previous = qm::Task().queryAccumulation;
  qm::Task().queryAccumulation = on != 0 ? 1 : 0;
  return previous;
}
