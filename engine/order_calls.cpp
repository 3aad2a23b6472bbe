// Orders of the selected table: NTX index files opened, created, selected,
// closed and rebuilt, tags found by name, and seeking a key in the current
// order. Tables opened with the NSX driver codes open their tags with them
// (tag_list.h).
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/errors.h"
#include "engine/orders.h"
#include "engine/qrd60.h"
#include "engine/relations.h"
#include "engine/tag_list.h"
#include "engine/task_context.h"
#include "engine/work_areas.h"

namespace qm {
namespace {

// Item codes passed to dbfOrderInfo to choose which fact about an order it writes into the buffer.
enum OrderInfoItem : uint16_t {
  kInfoOrderNumber = 1,
  kInfoKeyExpression = 2,
  kInfoFilePath = 3,
  kInfoTagName = 8,
  kInfoForExpression = 11,
  kInfoDescending = 16,
  kInfoKeySize = 19,
};

constexpr size_t kInfoTextSize = 1024;  // paths are at most 255 characters, expressions 256

// Pairs the selected table with its area record, which lists the order numbers this engine
// created; false when no table is selected.
struct SelectedOrders {
  OpenTable table;
  AreaRecord* record = nullptr;
  explicit operator bool() const { return record != nullptr; }
};

SelectedOrders Selected() {
  OpenTable table = SelectedTable();
  if (!table) return {};
  return {table, RecordOf(SelectedArea())};
}

// Text of an order: its file path or tag name by number (0: the current
// order), passed to the driver at the start of the result item.
std::string OrderText(const SelectedOrders& selected, uint16_t item, int number) {
  // Zero-filled, so a driver that writes nothing yields an empty string.
  char text[kInfoTextSize] = {};
  selected.table.wa->resultItem->type = static_cast<uint16_t>(number);
  selected.table.driver->Call<kSlot_dbfOrderInfo>(selected.table.wa, item, text);
  return text;
}

std::string WithoutExtension(const std::string& name) {
  // Only the last dot counts: "a.b.ntx" gives "a.b", and a name with no dot is returned unchanged.
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Focuses order n; the previous order's number, or -1 after the error.
int32_t Focus(const SelectedOrders& selected, int number) {
  // The new order number goes in through value, and the driver puts the previous one back into the
  // same value.
  VALUE value{};
  value.data.i32 = number;
  DBORDERINFO info{};
  info.result = &value;
  bool ok = selected.table.driver->Call<kSlot_dbfOrderListFocus>(selected.table.wa, &info) != 0;
  // Read as unsigned 16 bits, a previous number is never negative, so -1 can only mean failure.
  return ok ? static_cast<uint16_t>(value.data.i16) : -1;
}

// Copies at most size - 1 characters plus a terminator, and returns the full length so callers can
// spot truncation. Example: "UPPER(NOTE)" with size 6 gives "UPPER" and returns 11. A null buffer
// or size 0 gives the length only.
int32_t CopyOut(const std::string& text, char* buffer, int32_t size) {
  if (buffer != nullptr && size > 0) {
    size_t copied = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
  }
  return static_cast<int32_t>(text.size());
}

bool HasTags(const AreaRecord& record) {
  return record.driverCode == QM_NSX || record.driverCode == QM_NSX_DBT;
}

}  // namespace
}  // namespace qm

QM_API int32_t qm_IndexOpen(const char* file) {
  qm::SelectedOrders selected = qm::Selected();
  if (!selected) return 0;
  return qm::OpenOrder(*selected.table.driver, qm::SelectedArea(), file);
}

QM_API int32_t qm_IndexCreate(const char* file, const char* key, const char* forCondition,
                              int32_t unique, int32_t descending) {
  qm::SelectedOrders selected = qm::Selected();
  if (!selected) return 0;
  DBORDERCONDINFO condition{};
  // An empty FOR text counts as no condition, and a null key becomes an empty expression.
  condition.forText = forCondition != nullptr && forCondition[0] != '\0' ? forCondition : nullptr;
  condition.descending = descending != 0 ? 1 : 0;
  VALUE keyText{};
  keyText.type = kValueCharacter;
  keyText.data.text = const_cast<char*>(key != nullptr ? key : "");
  VALUE result{};
  DBORDERCREATEINFO info{};
  info.condition = &condition;
  info.bagName = file;
  info.flags = unique != 0 ? 1 : 0;
  info.result = &result;
  info.keyExpression = &keyText;
  if (selected.table.driver->Call<kSlot_dbfOrderCreate>(selected.table.wa, &info) == 0) return 0;
  // The driver reports the new order's number as 16 bits, read unsigned.
  int number = static_cast<uint16_t>(result.data.i16);
  // Recorded in the area record's list, which qm_Reindex, qm_TagArea and qm_IndexClose rely on.
  qm::NoteOrder(*selected.record, number);
  if (qm::HasTags(*selected.record)) {
    std::string path = qm::OrderText(selected, qm::kInfoFilePath, number);
    // For NSX tables the created file is added to the tag list so that reopening finds it; the
    // given name is used when the driver reports no path.
    if (!qm::AddToTagList(selected.record->path, path.empty() ? file : path)) {
      // The order already exists at this point; the error only reports that the tag list could not
      // be written.
      return qm::RaiseError(qm::kErrFileWrite, qm::TagListPath(selected.record->path).c_str()), 0;
    }
  }
  return number;
}

QM_API int32_t qm_IndexClose(int32_t order) {
  qm::SelectedOrders selected = qm::Selected();
  if (!selected) return 0;
  const qm::Driver& driver = *selected.table.driver;
  WORKAREA* wa = selected.table.wa;
  // Order 0 closes every order and empties the recorded list to match.
  if (order == 0) {
    if (driver.Call<kSlot_dbfOrderListClear>(wa) == 0) return 0;
    selected.record->orders.clear();
    return 1;
  }
  // The driver deletes only the focused order, so the order is focused first. Focus is moved back
  // afterwards unless the previous order is the one just closed.
  int32_t previous = qm::Focus(selected, order);
  if (previous < 0) return 0;
  DBORDERINFO info{};
  bool closed = driver.Call<kSlot_dbfOrderListDelete>(wa, &info) != 0;
  auto& orders = selected.record->orders;
  orders.erase(std::remove(orders.begin(), orders.end(), order), orders.end());
  if (previous != order) qm::Focus(selected, previous);
  return closed ? 1 : 0;
}

QM_API int32_t qm_Reindex() {
  qm::SelectedOrders selected = qm::Selected();
  if (!selected) return 0;
  // With no orders there is nothing to rebuild, so it succeeds without calling the driver.
  if (selected.record->orders.empty()) return 1;
  return selected.table.driver->Call<kSlot_dbfOrderListRebuild>(selected.table.wa) != 0 ? 1 : 0;
}

QM_API int32_t qm_SetOrder(int32_t order) {
  qm::SelectedOrders selected = qm::Selected();
  if (!selected) return -1;
  // Focus passes the number through 16 bits, so values outside 0..65535 are refused before they
  // can wrap.
  if (order < 0 || order > 0xFFFF) return qm::RaiseError(qm::kErrOrderSelect, nullptr), -1;
  return qm::Focus(selected, order);
}

QM_API int32_t qm_IndexOrd() {
  qm::SelectedOrders selected = qm::Selected();
  if (!selected) return 0;
  uint8_t number[4] = {};
  if (selected.table.driver->Call<kSlot_dbfOrderInfo>(selected.table.wa, qm::kInfoOrderNumber,
                                                     number) == 0) {
    return 0;  // natural order
  }
  // The low two bytes are read little-endian: {2, 0, ...} gives order 2.
  return number[0] | number[1] << 8;
}

QM_API const char* qm_TagName(int32_t order) {
  // The returned pointer stays valid only until the next call of this function, which clears the
  // string.
  static std::string name;
  name.clear();
  qm::SelectedOrders selected = qm::Selected();
  if (selected && order >= 0) name = qm::WithoutExtension(qm::OrderText(selected, qm::kInfoTagName, order));
  return name.c_str();
}

QM_API const char* qm_IndexName(int32_t order) {
  static std::string path;
  path.clear();
  qm::SelectedOrders selected = qm::Selected();
  if (selected && order >= 0) path = qm::OrderText(selected, qm::kInfoFilePath, order);
  return path.c_str();
}

QM_API int32_t qm_TagArea(const char* tag) {
  qm::SelectedOrders selected = qm::Selected();
  if (!selected || tag == nullptr) return 0;
  // Only orders recorded for this area are searched; a tag matches with or without its extension,
  // ignoring case, and the first match wins.
  for (int number : selected.record->orders) {
    std::string name = qm::OrderText(selected, qm::kInfoTagName, number);
    if (strcasecmp(name.c_str(), tag) == 0 ||
        strcasecmp(qm::WithoutExtension(name).c_str(), tag) == 0) {
      return number;
    }
  }
  return 0;
}

QM_API int32_t qm_IndexKey(char* buffer, int32_t size) {
  qm::SelectedOrders selected = qm::Selected();
  if (!selected) return -1;
  char text[qm::kInfoTextSize] = {};
  if (selected.table.driver->Call<kSlot_dbfOrderInfo>(selected.table.wa,
                                                     qm::kInfoKeyExpression, text) == 0) {
    return qm::RaiseError(qm::kErrOrderSelect, nullptr), -1;
  }
  return qm::CopyOut(text, buffer, size);
}

QM_API int32_t qm_Seek(const char* key) {
  qm::SelectedOrders selected = qm::Selected();
  if (!selected) return 0;
  VALUE value{};
  value.type = kValueCharacter;
  value.data.text = const_cast<char*>(key != nullptr ? key : "");
  // The length is capped to fit the VALUE's 16-bit length field.
  value.length = static_cast<uint16_t>(std::min<size_t>(std::strlen(value.data.text), 0xFFFF));
  const uint16_t sought = selected.table.driver->Call<kSlot_dbfSeek>(selected.table.wa, 0, &value);
  // Related child areas are moved even when the seek fails, so they follow wherever the parent now
  // stands.
  qm::SyncChildren(*selected.table.driver, selected.table.wa);
  if (sought == 0) return 0;
  int32_t found = 0;
  selected.table.driver->Call<kSlot_dbfFound>(selected.table.wa, &found);
  return found != 0 ? 1 : 0;
}
