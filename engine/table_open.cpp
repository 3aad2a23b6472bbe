// Opening, creating and closing tables. A table gets the lowest free work
// area, which becomes the selected one; a failed open or create gives the
// area back and keeps the previous selection.
#include <string>
#include <vector>

#include "engine/alias.h"
#include "engine/driver_loader.h"
#include "engine/errors.h"
#include "engine/field_layout.h"
#include "engine/orders.h"
#include "engine/settings.h"
#include "engine/qrd60.h"
#include "engine/relations.h"
#include "engine/task_context.h"
#include "engine/work_areas.h"

namespace qm {
namespace {

// This range check relies on the driver codes being contiguous from QM_NTX to QM_NSX_DBT. A code
// outside the range, such as 5 in the tests, fails with 6100.
bool ValidDriver(int32_t driver) { return driver >= QM_NTX && driver <= QM_NSX_DBT; }

// The alias to use, or empty with the error raised.
std::string ChooseAlias(const char* path, const char* alias) {
  // A null or empty alias falls back to DefaultAlias(path); the tests show "de2en-x.dbf" becoming
  // "DE2EN_X". AliasError refuses duplicates (200, compared without regard to case) and malformed
  // names (100, as for "1ABC").
  std::string chosen = alias != nullptr && alias[0] != '\0' ? alias : DefaultAlias(path);
  int error = AliasError(chosen);
  if (error != 0) {
    RaiseError(error, nullptr);
    return {};
  }
  return chosen;
}

// The type code of dbfAddField for a field letter; false for an unknown letter.
bool TypeCodeOf(char letter, uint16_t* code) {
  // 'N' and 'F' share one value type, as do 'G', 'I' and 'V'. qm_Create passes the letter to the
  // driver separately in typeLetter, so the letter itself is not lost.
  switch (letter) {
    case 'C': *code = kValueCharacter; return true;
    case 'N': case 'F': *code = kValueNumeric; return true;
    case 'D': *code = kValueDayNumber; return true;
    case 'L': *code = kValueLogical; return true;
    case 'M': *code = kValueMemoText; return true;
    case 'G': case 'I': case 'V': *code = kValueDescribe; return true;
    default: return false;
  }
}

// Only an empty field list, an empty name or an unknown type letter are caught here, before any
// area is claimed or file written. Duplicate or malformed names reach the driver, which fails the
// create with 1400 or 1300.
bool CheckFieldDefs(int32_t count, const QmFieldDef* fields) {
  if (count < 1 || fields == nullptr) return RaiseError(kErrDatabaseCreation, nullptr);
  for (int32_t i = 0; i < count; ++i) {
    uint16_t code;
    if (fields[i].name == nullptr || fields[i].name[0] == '\0') {
      return RaiseError(kErrFieldNameInvalid, nullptr);
    }
    if (!TypeCodeOf(fields[i].type, &code)) return RaiseError(kErrTypeInvalid, nullptr);
  }
  return true;
}

// Gives back an area whose open or create failed. The driver may already
// have released the work area (a failed create does); a work area it still
// holds state for is released or closed first.
void AbandonArea(const Driver& driver, int area, int previousSelection) {
  // The failed area is made the selected one while it is released and freed, and the caller's
  // selection is put back afterwards.
  Task().currentArea = static_cast<uint16_t>(area);
  WORKAREA* wa = WorkAreaOf(area);
  if (wa != nullptr && wa->tableState != nullptr) {
    driver.Call<kSlot_dbfRelease>(wa);
    // The work area is looked up again because dbfRelease can drop its state; dbfClose runs only
    // if the state is still held.
    wa = WorkAreaOf(area);
    if (wa != nullptr && wa->tableState != nullptr) driver.Call<kSlot_dbfClose>(wa);
  }
  FreeArea(area);
  Task().currentArea = static_cast<uint16_t>(previousSelection);
}

bool HasTags(int32_t driverCode) { return driverCode == QM_NSX || driverCode == QM_NSX_DBT; }

// Reads the field layout of a freshly opened table, opens its tags when it
// has them and moves to its first record. On failure the table is closed and
// the area given back.
int32_t FinishOpen(const Driver& driver, int area, int previousSelection, bool withTags) {
  WORKAREA* wa = WorkAreaOf(area);
  // The || stops early, so tags are opened only after the field layout has been read successfully.
  if (!ReadFieldLayout(wa, &RecordOf(area)->fields) || (withTags && !OpenTags(driver, area))) {
    AbandonArea(driver, area, previousSelection);
    return 0;
  }
  // Moving to the top is what leaves a freshly opened table on record 1. Its result is ignored, so
  // an empty table still opens.
  driver.Call<kSlot_dbfGoTop>(wa);
  return area;
}

}  // namespace
}  // namespace qm

// Returns the new area number, or 0 with an error raised. The path, mode and driver code are all
// checked before the driver is loaded or an area is claimed.
QM_API int32_t qm_UseEx(const char* path, const char* alias, int32_t openMode, int32_t driverCode,
                        int32_t commitLevel) {
  using namespace qm;
  if (path == nullptr || path[0] == '\0') return RaiseError(kErrFileOpen, ""), 0;
  if (openMode < QM_SHARED || openMode > QM_EXCLUSIVE) return RaiseError(kErrFileOpenMode, nullptr), 0;
  if (!ValidDriver(driverCode)) return RaiseError(kErrTypeInvalid, nullptr), 0;
  Driver* driver = Driver::Get();
  if (driver == nullptr) return 0;
  std::string name = ChooseAlias(path, alias);
  if (name.empty()) return 0;

  // The selection is captured before ClaimArea, which makes the new area the selected one, so that
  // a failure can restore the caller's selection.
  int previous = SelectedArea();
  int area = ClaimArea(driverCode);
  if (area == 0) return 0;
  DBOPENINFO info{};
  info.areaNumber = static_cast<uint16_t>(area);
  info.fileName = path;
  info.alias = name.c_str();
  // QM_READONLY is both shared and read-only; only QM_EXCLUSIVE clears the shared flag.
  info.shared = openMode == QM_EXCLUSIVE ? 0 : 1;
  info.readOnly = openMode == QM_READONLY ? 1 : 0;
  RecordOf(area)->path = path;
  // Any commit level other than full or none is stored as normal.
  RecordOf(area)->commitLevel =
      commitLevel == QM_COMMIT_FULL || commitLevel == QM_COMMIT_NONE ? commitLevel : QM_COMMIT_NORMAL;
  constexpr int32_t kCacheHintCached = 2;
  // The cache hint is fixed at open time, so changing turbo read later does not affect tables that
  // are already open.
  WorkAreaOf(area)->cacheHint = openMode == QM_READONLY && TurboReadEnabled() ? kCacheHintCached : 0;
  if (driver->Call<kSlot_dbfOpen>(WorkAreaOf(area), &info) == 0) {
    AbandonArea(*driver, area, previous);
    return 0;
  }
  // Only the NSX driver codes open tags after the layout has been read.
  return FinishOpen(*driver, area, previous, HasTags(driverCode));
}

QM_API int32_t qm_Create(const char* path, const char* alias, int32_t fieldCount,
                         const QmFieldDef* fields, int32_t driverCode) {
  using namespace qm;
  if (path == nullptr || path[0] == '\0') return RaiseError(kErrDatabaseCreation, nullptr), 0;
  if (!ValidDriver(driverCode)) return RaiseError(kErrTypeInvalid, nullptr), 0;
  if (!CheckFieldDefs(fieldCount, fields)) return 0;
  Driver* driver = Driver::Get();
  if (driver == nullptr) return 0;
  std::string name = ChooseAlias(path, alias);
  if (name.empty()) return 0;

  int previous = SelectedArea();
  int area = ClaimArea(driverCode);
  if (area == 0) return 0;
  WORKAREA* wa = WorkAreaOf(area);
  RecordOf(area)->path = path;
  DBOPENINFO info{};
  info.areaNumber = static_cast<uint16_t>(area);
  info.fileName = path;
  info.alias = name.c_str();
  // Each step runs only if the one before it succeeded: dbfNew, the field extent, one dbfAddField
  // per field, then dbfCreate. The loop stops at the first field the driver refuses.
  bool ok = driver->Call<kSlot_dbfNew>(wa, &info) != 0 &&
            driver->Call<kSlot_dbfSetFieldExtent>(wa, static_cast<uint16_t>(fieldCount)) != 0;
  for (int32_t i = 0; ok && i < fieldCount; ++i) {
    DBFIELDINFO field{};
    field.name = fields[i].name;
    // The result is ignored here because CheckFieldDefs has already accepted every letter.
    TypeCodeOf(fields[i].type, &field.typeCode);
    field.typeLetter = static_cast<uint16_t>(fields[i].type);
    field.length = fields[i].length;
    field.decimals = fields[i].decimals;
    ok = driver->Call<kSlot_dbfAddField>(wa, &field) == 0;  // 0 is success here
  }
  ok = ok && driver->Call<kSlot_dbfCreate>(wa) != 0;
  if (!ok) {
    AbandonArea(*driver, area, previous);
    return 0;
  }
  // A freshly created table never opens tags, even under an NSX driver code.
  return FinishOpen(*driver, area, previous, false);
}

QM_API int32_t qm_Close() {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  // Relations to this work area are dealt with while it is still open, before dbfClose.
  qm::ForgetRelationsTo(*table.driver, table.wa);
  int32_t result = table.driver->Call<kSlot_dbfClose>(table.wa);
  // The area is freed whatever the close returned, so it can be reused even after a failed close.
  qm::FreeArea(qm::SelectedArea());
  return result != 0 ? 1 : 0;
}

QM_API int32_t qm_CloseAll() {
  int previous = qm::SelectedArea();
  int32_t result = 1;
  // Area 0 never holds a table, so the loop starts at 1. A failed close does not stop the loop; it
  // only makes the overall result 0. The caller's selection is restored afterwards even if that
  // area is now empty.
  for (int area = 1; area < kAreaTableSize; ++area) {
    if (qm::WorkAreaOf(area) == nullptr) continue;
    qm::Task().currentArea = static_cast<uint16_t>(area);
    if (qm_Close() == 0) result = 0;
  }
  qm::Task().currentArea = static_cast<uint16_t>(previous);
  return result;
}

QM_API int32_t qm_Select(int32_t area) {
  int32_t previous = qm::SelectedArea();
  // An out-of-range area raises kErrWorkArea and keeps the current selection. Area 0 is accepted,
  // so qm_Select(0) is how the tests read the current selection.
  if (area < 0 || area >= kAreaTableSize) return qm::RaiseError(qm::kErrWorkArea, nullptr), previous;
  qm::Task().currentArea = static_cast<uint16_t>(area);
  return previous;
}

QM_API int32_t qm_WorkArea(const char* alias) { return qm::AreaOfAlias(alias); }

// The result points into one static buffer that the next call overwrites. It is empty for an area
// without a table, or when no driver is loaded, since IfLoaded is used here instead of Get.
QM_API const char* qm_Alias(int32_t area) {
  static char alias[64];
  alias[0] = '\0';
  WORKAREA* wa = qm::WorkAreaOf(area);
  qm::Driver* driver = qm::Driver::IfLoaded();
  if (wa != nullptr && driver != nullptr && wa->tableState != nullptr) {
    driver->Call<kSlot_dbfAlias>(wa, alias);
  }
  return alias;
}
