/*
 * Builds a search key from a seek value and positions the work area through the current order.
 * SeekKeyFromValue turns the value into key bytes in the order's form. SeekInOrder searches with
 * those bytes and applies expansion-table equality, scope limits, and the soft-seek and exact
 * settings. It then moves to the record and checks that the record builds the same key that the
 * index entry holds. An invisible record is skipped forward, and the next visible one is checked
 * against the key again. Each failing path goes through notFound, which leaves the work area at
 * the phantom record with FOUND false and flushes the order.
 */
#include "driver/ntx/order_seek.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "driver/dbf/number_format.h"
#include "driver/dbf/record_access.h"
#include "driver/frame/errors.h"
#include "driver/ntx/key_build.h"
#include "driver/ntx/key_compare.h"
#include "driver/ntx/key_search.h"
#include "driver/frame/error_codes.h"
#include "driver/ntx/ntx_page.h"
#include "driver/ntx/order_navigation.h"
#include "driver/ntx/order_sync.h"
#include "driver/ntx/page_stack.h"
#include "driver/query/scope.h"

namespace qrd::ntx {
namespace {

// The table starts with 256 16-bit entries, one per character. From byte 512 on, the first
// expansion byte of character c sits at 2*c.
constexpr int kExpansionEntries = 256;
constexpr int kSecondTable = 2 * kExpansionEntries;

bool ExpansionOn(const TaskContext* task) {
  return task != nullptr && task->charExpansion != 0 && task->expansionTable != nullptr;
}

// Rewrites text through the expansion table into at most limit bytes.
int ExpandText(const uint8_t* table, const uint8_t* text, int length, uint8_t* out, int limit) {
  int n = 0;
  for (int i = 0; i < length && n < limit; ++i) {
    const uint8_t c = text[i];
    const uint16_t entry = GetLe16(table + 2 * c);
    // A nonzero entry expands c into two bytes: the byte at 512 + 2*c, then the entry's high byte.
    // The second byte is dropped when limit leaves no room for it.
    if (entry != 0) {
      out[n++] = table[kSecondTable + 2 * c];
      if (n < limit) out[n++] = static_cast<uint8_t>(entry >> 8);
    } else {
      out[n++] = c;
    }
  }
  return n;
}

// A character with an expansion stands for the first character it expands
// to; without a table every character stands for itself.
uint8_t FoldThroughTable(const uint8_t* table, uint8_t c) {
  if (table == nullptr) return c;
  return GetLe16(table + 2 * c) != 0 ? table[kSecondTable + 2 * c] : c;
}

bool EqualThroughTable(const uint8_t* table, const uint8_t* a, const uint8_t* b, int length) {
  for (int i = 0; i < length; ++i) {
    if (FoldThroughTable(table, a[i]) != FoldThroughTable(table, b[i])) return false;
  }
  return true;
}

}  // namespace

int SeekKeyFromValue(const OrderState& order, const TaskContext* task, const VALUE& value,
                     uint8_t* key, int capacity) {
  const int keySize = order.geometry.keySize;
  // The whole buffer is zeroed, so a zero byte follows every key shorter than capacity.
  std::memset(key, 0, static_cast<size_t>(capacity));
  if (value.type != kValueCharacter) {
    if (value.type == kValueDouble && order.keyType == 'N') {
      NumericKey(value.data.number, keySize, order.keyDecimals, key);
      return keySize;
    }
    // A non-character value is copied byte for byte, bounded by the value's raw storage and by
    // capacity - 1.
    const int length = std::min<int>({value.length, static_cast<int>(sizeof value.data.raw),
                                      capacity - 1});
    std::memcpy(key, value.data.raw, static_cast<size_t>(length));
    return length;
  }
  const char* text = value.data.text != nullptr ? value.data.text : "";
  // Text is cut to capacity - 1 so that the zero fill still ends it.
  int length = static_cast<int>(std::min<size_t>(std::strlen(text), capacity - 1));
  switch (order.keyType) {
    case 'N': {
      const double number = dbf::ReadDouble(text, static_cast<size_t>(length), '.');
      NumericKey(number, keySize, order.keyDecimals, key);
      return keySize;
    }
    case 'L':
      // Empty text leaves text[0] as the terminator, which gives 'F'.
      key[0] = (text[0] == 'T' || text[0] == 't') ? 'T' : 'F';
      return 1;
    case 'C':
      if (ExpansionOn(task) && length > 0) {
        std::vector<uint8_t> source(text, text + length);
        return ExpandText(task->expansionTable, source.data(), length, key,
                          std::min(keySize, capacity - 1));
      }
      [[fallthrough]];
    default:
      std::memcpy(key, text, static_cast<size_t>(length));
      return length;
  }
}

uint16_t SeekInOrder(OrderState& order, VALUE* value) {
  WORKAREA* wa = order.area;
  dbf::TableState& state = *order.table;
  const TaskContext* task = wa->task;
  const bool softSeek = task != nullptr && task->softSeek != 0;
  const bool exact = task != nullptr && task->exact != 0;
  const int keySize = order.geometry.keySize;
  order.keyNumber = 0;
  state.found = false;
  if (dbf::RecordCount(state) == 0) {
    dbf::GoPhantom(state);
    return 1;
  }
  // At least key size + 2 and 2050 bytes, so the key always fits with its zero after it.
  const int capacity = std::max<int>(keySize, 2048) + 2;
  std::vector<uint8_t> key(static_cast<size_t>(capacity));
  const int valueLength = SeekKeyFromValue(order, task, *value, key.data(), capacity);
  // A length below the key size makes this a prefix seek.
  int length = std::min(valueLength, keySize);
  const bool extended = task != nullptr && task->extendedSeekCompare != 0 && order.keyType == 'C';
  const bool grew = extended && length < keySize;
  // With extended compare, a short key is searched with one more byte, the zero after it. The
  // length is restored before the comparisons that follow.
  if (grew) ++length;

  int r = Search(order, key.data(), length);
  auto notFound = [&](uint16_t result) {
    dbf::GoPhantom(state);
    state.found = false;
    Flush(order);
    return result;
  };
  if (r < 0) return notFound(0);
  if (grew) --length;
  // A hit that is not exact still counts as exact when the entry matches over the seek length
  // after both sides are folded through the expansion table.
  if (extended && r > 0) {
    const uint8_t* entry = CurrentEntry(order);
    if (entry != nullptr && ItemRecno(entry) != 0 &&
        EqualThroughTable(task->expansionTable, key.data(), ItemKey(entry), length)) {
      r = kSearchExact;
    }
  }
  if (r != kSearchPastEnd && query::ScopeOf(order) != nullptr) {
    // Keys outside the scope are not there: past its last key nothing is
    // found; before its first key the search goes on from that key.
    const uint8_t* entry = CurrentEntry(order);
    const int against = entry != nullptr ? query::KeyAgainstScope(order, ItemKey(entry)) : 1;
    if (against > 0) return notFound(1);
    if (against < 0) {
      const query::ScopeData* scope = query::ScopeOf(order);
      if (Search(order, scope->firstKey, scope->firstLength) < 0) return notFound(0);
      entry = CurrentEntry(order);
      if (entry == nullptr || query::KeyAgainstScope(order, ItemKey(entry)) != 0) return notFound(1);
      // After restarting at the scope's first key, the result is decided again by comparing over
      // the seek length.
      if (CompareKeys(order, key.data(), ItemKey(entry), length) != 0) {
        r = kSearchGreater;
      } else {
        r = length >= keySize ? kSearchExact : kSearchPrefix;
      }
    }
  }
  if (r == kSearchPastEnd) {
    // Past the end, only a soft seek on a descending order whose LastKey is 0 goes on, and it is
    // treated as landing on a greater key.
    if (!(softSeek && order.descending && LastKey(order) == 0)) return notFound(1);
    r = kSearchGreater;
  }
  // A greater key is found only by a soft seek. A prefix match fails only when exact is on and
  // soft seek is off.
  if (r == kSearchGreater && !softSeek) return notFound(1);
  if (r == kSearchPrefix && !(softSeek || !exact)) return notFound(1);

  const uint8_t* entry = CurrentEntry(order);
  if (entry == nullptr) return notFound(1);
  const std::vector<uint8_t> entryKey(ItemKey(entry), ItemKey(entry) + keySize);
  if (!GoToRecordOf(wa, state, ItemRecno(entry))) return notFound(0);
  // A key must lead to a record with that key. An index written ahead of
  // its table (a crash between the two) may hold a key whose record number
  // now names another record: that is a damaged index, not a find.
  std::vector<uint8_t> landedKey(static_cast<size_t>(keySize));
  if (!BuildKey(order, landedKey.data())) return notFound(0);
  if (landedKey != entryKey) {
    RaiseErrorText(kErrOrderKeyPointer, order.path);
    return notFound(0);
  }
  value->empty = 1;
  state.eof = false;
  // FOUND is false only when a soft seek landed on a greater key.
  state.found = !(r == kSearchGreater && softSeek);

  if (!RecordVisible(wa, state)) {
    // The skip below starts from a cleared state so that FOUND is decided again from the visible
    // record.
    state.bof = state.eof = state.found = false;
    if (!SkipForwardToVisible(wa, state)) return notFound(0);
    if (state.eof) return notFound(1);
    std::vector<uint8_t> recordKey(static_cast<size_t>(keySize));
    if (!BuildKey(order, recordKey.data())) return notFound(0);
    if (CompareKeys(order, key.data(), recordKey.data(), length) == 0) {
      // A visible record with a matching key counts as found. A short (prefix) key needs soft seek
      // or exact off.
      if (length == keySize || softSeek || !exact) {
        state.found = true;
      } else {
        return notFound(1);
      }
    } else if (!softSeek) {
      return notFound(1);
    }
  }
  Flush(order);
  return 1;
}

}  // namespace qrd::ntx
