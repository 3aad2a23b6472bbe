// The driver's filter builder on the selected table: aliases for its fields
// and the dialog itself, which hands back the expression the user built.
#include <cstring>
#include <string>

#include "engine/driver_loader.h"
#include "engine/errors.h"
#include "engine/qrd60.h"
#include "engine/task_context.h"
#include "engine/work_areas.h"

QM_API int32_t qm_FilterAlias(const char* alias, const char* fieldName) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table || alias == nullptr || fieldName == nullptr) return 0;
  // A field number of 0 means the name is unknown, and the error carries the name as its detail.
  const int number = qm::FieldNumber(qm::SelectedArea(), fieldName);
  if (number == 0) {
    qm::RaiseError(qm::kErrFieldNotFound, fieldName);
    return 0;
  }
  DBFILTERALIAS entry{};
  // The entry is zero-initialised and at most size-1 bytes are copied, so both names stay
  // NUL-terminated and longer names are cut.
  std::strncpy(entry.alias, alias, sizeof entry.alias - 1);
  std::strncpy(entry.fieldName, fieldName, sizeof entry.fieldName - 1);
  entry.fieldNumber = static_cast<uint16_t>(number);
  return table.driver->Call<kSlot_dbfFilterAlias>(table.wa, &entry) != 0 ? 1 : 0;
}

QM_API int32_t qm_FilterDialog(const char* initialText, const char* caption, int32_t withOrders,
                               char* result, int32_t resultSize) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return -1;
  // The result is emptied first, so a refusal or a failure leaves an empty text.
  if (result != nullptr && resultSize > 0) result[0] = '\0';
  std::string initial = initialText != nullptr ? initialText : "";
  std::string title = caption != nullptr ? caption : "";
  // The dialog's options travel through the work area. The caption points into title, which lives
  // only for this call, so the pointer is cleared right after the dialog returns.
  table.wa->filterDialogIndexAware = withOrders != 0 ? 1 : 0;
  table.wa->filterDialogCaption = caption != nullptr ? title.data() : nullptr;
  const uint64_t errors = qm::ErrorCount();
  const uint16_t executed = table.driver->Call<kSlot_dbfFilterDlg>(
      table.wa, nullptr, initialText != nullptr ? initial.data() : nullptr);
  table.wa->filterDialogCaption = nullptr;
  // The driver leaves the built expression in filterDialogText; the field is taken and cleared so
  // that no later dialog sees a stale text.
  const char* built = table.wa->filterDialogText;
  table.wa->filterDialogText = nullptr;
  // A refusal that raised a new error returns -1; one without a new error returns 0.
  if (executed == 0) return qm::ErrorCount() != errors ? -1 : 0;
  if (built != nullptr && result != nullptr && resultSize > 0) {
    std::strncpy(result, built, static_cast<size_t>(resultSize) - 1);
    result[resultSize - 1] = '\0';
  }
  return 1;
}
