/*
 * Opens index files as orders on a work area through the driver's order-list slots and records
 * each order number on the area's record. It also opens the tags listed for a table: a listed file
 * that fails is described in a warning and skipped, so the open goes on. The warnings live in one
 * function-static list, which each OpenTags call clears and qm_TagWarning reads, so they only ever
 * describe the last OpenTags call.
 */
#include "engine/orders.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/errors.h"
#include "engine/qrd60.h"
#include "engine/tag_list.h"
#include "engine/task_context.h"

namespace qm {

// Numbers of 0 or below are not recorded, and a number already in the list is not added again, so
// reopening an already open file adds nothing.
void NoteOrder(AreaRecord& record, int number) {
  if (number > 0 && std::find(record.orders.begin(), record.orders.end(), number) ==
                        record.orders.end()) {
    record.orders.push_back(number);
  }
}

// A zero driver result means the driver has already raised its error, so 0 is returned and nothing
// is recorded.
int OpenOrder(const Driver& driver, int area, const char* path) {
  WORKAREA* wa = WorkAreaOf(area);
  AreaRecord* record = RecordOf(area);
  if (wa == nullptr || record == nullptr) return RaiseError(kErrWorkArea, nullptr), 0;
  VALUE result{};
  DBORDERINFO info{};
  info.bagName = path;
  info.result = &result;
  if (driver.Call<kSlot_dbfOrderListAdd>(wa, &info) == 0) return 0;
  // The number comes back in a 16-bit slot and is read as unsigned, so it stays within 0..65535.
  int number = static_cast<uint16_t>(result.data.i16);
  NoteOrder(*record, number);
  return number;
}

// True only when the last error is kErrOrderKeyPointer and LastErrorDetail also reports success,
// filling detail.
bool OrderLeftUnmended(std::string* detail) {
  return qm_ErrorCode() == kErrOrderKeyPointer && LastErrorDetail(detail);
}

namespace {

// The tag files the last open could not open, with their errors.
std::vector<std::string>& TagWarnings() {
  static std::vector<std::string> warnings;
  return warnings;
}

}  // namespace

// Each opened file becomes current in turn, so once the list is done, focus is moved back to
// natural order.
bool OpenTags(const Driver& driver, int area) {
  TagWarnings().clear();
  AreaRecord* record = RecordOf(area);
  if (record == nullptr) return false;
  std::vector<std::string> files;
  // When the list cannot be read, the error names the list's path, not the table's.
  if (!ReadTagList(record->path, &files)) {
    return RaiseError(kErrFileOpen, TagListPath(record->path).c_str());
  }
  for (const std::string& file : files) {
    if (OpenOrder(driver, area, file.c_str()) != 0) continue;
    // One damaged index must not keep the table, or the command that would
    // rebuild that index, from opening: the tag stays closed and the caller
    // is told which file it is.
    const char* text = qm_ErrorText();
    std::string warning = file + ": error " + std::to_string(qm_ErrorCode()) + ": " +
                          (text != nullptr ? text : "");
    std::string unmended;
    if (OrderLeftUnmended(&unmended)) warning += ": " + unmended;
    TagWarnings().push_back(std::move(warning));
    // Clearing the error lets the table open report error 0 even though some tags were skipped.
    qm_ClearError();
  }
  // An empty list opened no order, so the table is still in natural order and needs no focus call.
  if (files.empty()) return true;
  VALUE natural{};
  DBORDERINFO focus{};
  focus.result = &natural;
  return driver.Call<kSlot_dbfOrderListFocus>(WorkAreaOf(area), &focus) != 0;
}

}  // namespace qm

// The returned pointer stays valid only until the warning list is next cleared or appended to by
// OpenTags.
QM_API const char* qm_TagWarning(int32_t index) {
  const std::vector<std::string>& warnings = qm::TagWarnings();
  if (index < 0 || static_cast<size_t>(index) >= warnings.size()) return nullptr;
  return warnings[static_cast<size_t>(index)].c_str();
}
