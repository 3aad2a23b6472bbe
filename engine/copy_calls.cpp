// Copying records of the selected table into text files, from text files and
// into the table of another area, through the driver's dbfTrans.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver_loader.h"
#include "engine/errors.h"
#include "engine/qrd60.h"
#include "engine/task_context.h"
#include "engine/work_areas.h"

namespace {

// Set in the transfer flags when qm_CopyToTable is asked for whole records; the export bit below
// is what qm_CopyToText sets, while qm_AppendFromText leaves the flags at zero.
constexpr uint16_t kFlagWholeImage = 1;
constexpr uint16_t kFlagExport = 4;

// Any format between the two constants, both included, counts as a text format.
bool TextFormat(int32_t format) { return format >= QM_TEXT_COMMA && format <= QM_TEXT_USER; }

// The driver's return value is ignored, so a call that leaves the count unwritten reads as 0.
uint32_t RecordCount(qm::OpenTable& table) {
  uint32_t count = 0;
  table.driver->Call<kSlot_dbfRecCount>(table.wa, &count);
  return count;
}

// Strips spaces only, not tabs; "  NAME " gives first 2 and last 5, so substr(2, 4) is "NAME", and
// a name of only spaces gives an empty string.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Transfer items for the named fields, or for every field of the source the
// destination also has. False after raising 1500 for an unknown name.
bool BuildItems(int source, int destination, const char* fields, std::vector<DBTRANSITEM>& items) {
  // A source area without a record gives false here with no error raised.
  const qm::AreaRecord* from = qm::RecordOf(source);
  if (from == nullptr) return false;
  std::vector<std::string> names;
  // With no list, source fields missing from the destination are skipped silently, and the rest
  // keep the source's field order.
  if (fields == nullptr || fields[0] == '\0') {
    for (const qm::FieldInfo& field : from->fields) {
      if (qm::FieldNumber(destination, field.name.c_str()) != 0) names.push_back(field.name);
    }
  } else {
    // Names are split on commas and not deduplicated, so "NAME,NAME" yields two items.
    std::stringstream list(fields);
    std::string name;
    while (std::getline(list, name, ',')) names.push_back(Trimmed(name));
  }
  for (const std::string& name : names) {
    const int from = qm::FieldNumber(source, name.c_str());
    const int to = qm::FieldNumber(destination, name.c_str());
    // A field number of 0 marks a missing field; items already pushed stay in the vector, but the
    // caller gives up on false.
    if (from == 0 || to == 0) return qm::RaiseError(qrd::kErrFieldNotFound, name.c_str());
    items.push_back({static_cast<uint16_t>(from), static_cast<uint16_t>(to)});
  }
  return true;
}

}  // namespace

// Kept on the selected area's work area, so the settings hold for that area only; both flags are
// stored as 0 or 1 whatever nonzero value is passed.
QM_API int32_t qm_SetTextDelimiter(char delimiter, int32_t trim, int32_t memoPlaceholders) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  table.wa->userDelimiter = delimiter;
  table.wa->trimUserDelimited = trim != 0 ? 1 : 0;
  table.wa->memoPlaceholders = memoPlaceholders != 0 ? 1 : 0;
  return 1;
}

QM_API int32_t qm_CopyToText(const char* file, int32_t format) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return -1;
  // The comma operator drops RaiseError's false and returns -1; the file name, possibly null, goes
  // into the error text.
  if (file == nullptr || !TextFormat(format)) return qm::RaiseError(qrd::kErrFileCreate, file), -1;
  uint32_t visible = 0;
  // The count is taken before the transfer and is what a success returns, so the result is the
  // visible record count rather than a count of lines written.
  if (table.driver->Call<kSlot_dbfQueryCount>(table.wa, &visible) == 0) return -1;
  DBTRANSINFO info{};
  info.flags = kFlagExport;
  info.textFile = file;
  info.format = static_cast<uint16_t>(format);
  if (table.driver->Call<kSlot_dbfTrans>(table.wa, &info) == 0) return -1;
  return static_cast<int32_t>(visible);
}

QM_API int32_t qm_AppendFromText(const char* file, int32_t format, int32_t* failed) {
  // Reset first so the count reads 0 on every early return.
  if (failed != nullptr) *failed = 0;
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return -1;
  if (file == nullptr || !TextFormat(format)) return qm::RaiseError(qrd::kErrFileOpen, file), -1;
  const uint32_t before = RecordCount(table);
  const uint64_t errors = qm::ErrorCount();
  DBTRANSINFO info{};
  info.textFile = file;
  info.format = static_cast<uint16_t>(format);
  const uint16_t result = table.driver->Call<kSlot_dbfTrans>(table.wa, &info);
  table.driver->Call<kSlot_dbfFlush>(table.wa);
  // Counts every error raised during the transfer and the flush, whatever its cause, by the
  // difference of the running error count.
  if (failed != nullptr) *failed = static_cast<int32_t>(qm::ErrorCount() - errors);
  if (result == 0) return -1;
  // Records added, e.g. 10 before and 13 after give 3.
  return static_cast<int32_t>(RecordCount(table) - before);
}

QM_API int32_t qm_CopyToTable(int32_t destination, const char* fields, const char* condition,
                              int32_t whole) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return -1;
  WORKAREA* target = qm::WorkAreaOf(destination);
  // Copying an area into itself is refused like an unknown area.
  if (target == nullptr || target == table.wa) return qm::RaiseError(qrd::kErrWorkArea, nullptr), -1;
  std::vector<DBTRANSITEM> items;
  // With whole set no items are built, so itemCount is 0 and only the whole-image flag guides the
  // copy.
  if (whole == 0 && !BuildItems(qm::SelectedArea(), destination, fields, items)) return -1;
  VALUE text{};
  text.type = kValueCharacter;
  // VALUE holds a non-const pointer; the text lives on the stack until dbfTrans returns, and an
  // empty condition leaves the scope without one.
  text.data.text = const_cast<char*>(condition != nullptr ? condition : "");
  DBTRANSINFO info{};
  info.destination = target;
  info.scope.condition = condition != nullptr && condition[0] != '\0' ? &text : nullptr;
  info.flags = whole != 0 ? kFlagWholeImage : 0;
  info.itemCount = static_cast<int16_t>(items.size());
  info.items = items.data();
  uint32_t before = 0;
  table.driver->Call<kSlot_dbfRecCount>(target, &before);
  const uint16_t result = table.driver->Call<kSlot_dbfTrans>(table.wa, &info);
  // The target is flushed even when the transfer failed, so whatever was written reaches it before
  // the count is read.
  table.driver->Call<kSlot_dbfFlush>(target);
  if (result == 0) return -1;
  uint32_t after = 0;
  table.driver->Call<kSlot_dbfRecCount>(target, &after);
  return static_cast<int32_t>(after - before);
}
