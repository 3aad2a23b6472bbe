// Filters, scopes, locate and relations of the selected table.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/errors.h"
#include "engine/qrd60.h"
#include "engine/relations.h"
#include "engine/task_context.h"
#include "engine/work_areas.h"

namespace {

// Filter texts read back through qm_GetFilter fit this buffer: longer ones
// are refused when set (a query's or an order's text is shorter anyway).
constexpr size_t kFilterTextSize = 65536;

// Copies as much of the text as fits, always ending it with a NUL when size is above 0, and
// returns the text's full length so that a caller can detect truncation. For example, "PRICE <>
// 30" into an 8-byte buffer keeps 7 characters plus the NUL and returns 11. A null buffer or a
// size of 0 or less copies nothing and only measures.
int32_t CopyOut(const char* text, char* buffer, int32_t size) {
  const size_t length = std::strlen(text);
  if (buffer != nullptr && size > 0) {
    const size_t copied = std::min(length, static_cast<size_t>(size - 1));
    std::memcpy(buffer, text, copied);
    buffer[copied] = '\0';
  }
  return static_cast<int32_t>(length);
}

// Runs a locate on the selected table; the record found, 0, or -1.
int32_t Locate(const char* expression, uint16_t flags) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return -1;
  VALUE compiled{}, text{}, found{}, flagValue{};
  text.type = kValueCharacter;
  // A null expression, which qm_LocateContinue passes, goes to the driver as an empty text; with
  // kLocateContinue set it does not start a new condition.
  text.data.text = const_cast<char*>(expression != nullptr ? expression : "");
  flagValue.data.i16 = static_cast<int16_t>(flags);
  DBSCOPEINFO info{};
  info.compiled = &compiled;
  info.condition = &text;
  info.recordFound = &found;
  info.flags = &flagValue;
  // A driver refusal, such as a bad expression or nothing left to continue, gives -1 and leaves
  // the driver's error for qm_ErrorCode.
  if (table.driver->Call<kSlot_dbfSetLocate>(table.wa, &info) == 0) return -1;
  // The locate may have moved the record pointer, so areas related to this one are repositioned to
  // follow it.
  qm::SyncChildren(*table.driver, table.wa);
  // Holds the record found, or 0 when nothing more matches; the tests show the current record then
  // stays where it was.
  return found.data.i32;
}

}  // namespace

QM_API int32_t qm_SetFilter(const char* expression) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  // qm_GetFilter reads filters back into a buffer of kFilterTextSize bytes, so texts of 65536
  // characters or more are refused here and the filter already set stays in force.
  if (expression != nullptr && std::strlen(expression) >= kFilterTextSize) {
    return qm::RaiseError(qm::kErrExpressionLength, nullptr), 0;
  }
  VALUE compiled{}, text{};
  text.type = kValueCharacter;
  text.data.text = const_cast<char*>(expression != nullptr ? expression : "");
  DBFILTERINFO info{&compiled, &text};
  // On a refused expression the previous filter remains, as qm_GetFilter still returns it
  // afterwards.
  return table.driver->Call<kSlot_dbfSetFilter>(table.wa, &info) != 0 ? 1 : 0;
}

QM_API int32_t qm_ClearFilter() {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  return table.driver->Call<kSlot_dbfClearFilter>(table.wa) != 0 ? 1 : 0;
}

QM_API int32_t qm_GetFilter(char* buffer, int32_t size) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return -1;
  // The buffer is zero-filled, so a driver that writes nothing leaves an empty text.
  std::vector<char> text(kFilterTextSize, '\0');
  if (table.driver->Call<kSlot_dbfFilterText>(table.wa, text.data(), 0) == 0) return -1;
  // Returns the full length, so a result of size or more means the text was cut.
  return CopyOut(text.data(), buffer, size);
}

QM_API int32_t qm_SetScope(const char* top, const char* bottom) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  // A scope needs a controlling order; with natural order, where qm_IndexOrd gives 0, it fails
  // with kErrOrderSelect.
  if (qm_IndexOrd() <= 0) return qm::RaiseError(qm::kErrOrderSelect, nullptr), 0;
  // A null top is replaced by an empty text, while bottom is passed on exactly as given, null
  // included.
  DBSCOPE scope{top != nullptr ? top : "", bottom};
  return table.driver->Call<kSlot_dbfSetScope>(table.wa, &scope) != 0 ? 1 : 0;
}

QM_API int32_t qm_ClearScope() {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  return table.driver->Call<kSlot_dbfClearScope>(table.wa) != 0 ? 1 : 0;
}

QM_API int32_t qm_Locate(const char* expression, int32_t backward) {
  // A backward of 0 adds kLocateForward; any other value leaves that flag clear, so the search
  // runs backward.
  return Locate(expression, static_cast<uint16_t>(kLocateNewCondition |
                                                  (backward != 0 ? 0 : kLocateForward)));
}

QM_API int32_t qm_LocateContinue(int32_t backward) {
  return Locate(nullptr, static_cast<uint16_t>(kLocateContinue |
                                               (backward != 0 ? 0 : kLocateForward)));
}

QM_API int32_t qm_ClearLocate() {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  return table.driver->Call<kSlot_dbfClearLocate>(table.wa) != 0 ? 1 : 0;
}

QM_API int32_t qm_SetRelation(int32_t childArea, const char* expression) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  WORKAREA* child = qm::WorkAreaOf(childArea);
  // The child must be an open area other than the selected one, so a table can't be related to
  // itself.
  if (child == nullptr || child == table.wa) return qm::RaiseError(qm::kErrChildArea, nullptr), 0;
  VALUE compiled{}, text{};
  text.type = kValueCharacter;
  text.data.text = const_cast<char*>(expression != nullptr ? expression : "");
  DBRELINFO info{&compiled, &text, table.wa, child, nullptr};
  if (table.driver->Call<kSlot_dbfSetRel>(table.wa, &info) == 0) return 0;
  // Positions the child for the parent's current record at once, without waiting for the parent to
  // move.
  qm::SyncChildren(*table.driver, table.wa);
  return 1;
}

QM_API int32_t qm_ClearRelation() {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  // The child is not resynced and stays on the record it last had.
  return table.driver->Call<kSlot_dbfClearRel>(table.wa) != 0 ? 1 : 0;
}
