#include "driver/query/sorted_list.h"

#include <algorithm>
#include <new>
#include <vector>

#include "driver/dbf/record_access.h"
#include "driver/frame/engine_link.h"
#include "driver/ntx/key_build.h"
#include "driver/ntx/key_compare.h"
#include "driver/ntx/key_search.h"
#include "driver/ntx/ntx_page.h"
#include "driver/ntx/order_navigation.h"
#include "driver/ntx/order_sync.h"
#include "driver/ntx/page_stack.h"
#include "driver/query/key_walk.h"
#include "driver/query/query_state.h"
#include "driver/query/scope.h"

namespace qrd::query {
namespace {

// Whether the query bitmap alone decides which records of the current
// order are visible, so that the listed records are exactly the visible ones.
bool OnlyTheBitmapDecides(const WORKAREA* wa, const dbf::TableState& state,
                          const ntx::OrderState& order) {
  const QueryState* q = QueryOf(state);
  return q != nullptr && q->hasBits && !q->partial && state.filter == nullptr &&
         (wa->task == nullptr || wa->task->deleted == 0) && order.scope == nullptr &&
         !order.descending && OrderHoldsEveryRecord(order) && !state.shared;
}

// The records whose bit is set among 1 to records (at most limit of them).
std::vector<uint32_t> SetRecords(const Bitmap& bits, uint32_t records, uint32_t limit) {
  std::vector<uint32_t> found;
  const uint32_t bytes = std::min(bits.size, (records + 7) / 8);
  for (uint32_t i = 0; i < bytes && found.size() < limit; ++i) {
    if (bits.bytes[i] == 0) continue;
    for (uint32_t b = 0; b < 8; ++b) {
      const uint32_t recno = i * 8 + b + 1;
      if (recno <= records && (bits.bytes[i] & (0x80u >> b)) != 0) found.push_back(recno);
    }
  }
  if (found.size() > limit) found.resize(limit);
  return found;
}

// Puts the records in the order's own sequence: sorted by key, and records
// with equal keys as the order holds them (found by walking the run of
// equal keys). Empty when some record's key is not where it belongs (a
// damaged order); the caller then makes no list. False after an error.
bool SortByOrder(WORKAREA* wa, dbf::TableState& state, ntx::OrderState& order,
                 const std::vector<uint32_t>& recnos, std::vector<uint32_t>* sorted) {
  const size_t keySize = static_cast<size_t>(order.geometry.keySize);
  std::vector<uint8_t> keys(recnos.size() * keySize);
  for (size_t i = 0; i < recnos.size(); ++i) {
    if (!ntx::GoToRecordOf(wa, state, recnos[i])) return false;
    if (!ntx::BuildKey(order, keys.data() + i * keySize)) return false;
  }
  auto keyOf = [&](size_t i) { return keys.data() + i * keySize; };
  std::vector<size_t> byKey(recnos.size());
  for (size_t i = 0; i < byKey.size(); ++i) byKey[i] = i;
  std::stable_sort(byKey.begin(), byKey.end(), [&](size_t a, size_t b) {
    return ntx::CompareKeys(order, keyOf(a), keyOf(b), static_cast<int>(keySize)) < 0;
  });
  sorted->clear();
  for (size_t start = 0; start < byKey.size();) {
    size_t end = start + 1;
    while (end < byKey.size() &&
           ntx::CompareKeys(order, keyOf(byKey[start]), keyOf(byKey[end]), static_cast<int>(keySize)) == 0) {
      ++end;
    }
    std::vector<uint32_t> run;
    for (size_t i = start; i < end; ++i) run.push_back(recnos[byKey[i]]);
    const uint8_t* key = keyOf(byKey[start]);
    const int r = ntx::Search(order, key, static_cast<int>(keySize));
    if (r < 0) return false;
    size_t placed = 0;
    if (r == ntx::kSearchExact) {
      for (uint64_t steps = ntx::EntryLimit(order); steps > 0 && placed < run.size(); --steps) {
        const uint8_t* entry = ntx::CurrentEntry(order);
        if (entry == nullptr) break;
        if (ntx::CompareKeys(order, key, ntx::ItemKey(entry), static_cast<int>(keySize)) != 0) break;
        auto it = std::find(run.begin() + static_cast<long>(placed), run.end(), ntx::ItemRecno(entry));
        if (it != run.end()) {
          std::iter_swap(run.begin() + static_cast<long>(placed), it);
          ++placed;
        }
        const int64_t moved = ntx::Skip(order, 1);
        if (moved < 0) return false;
        if (moved == 0) break;
      }
    }
    if (placed < run.size()) {
      sorted->clear();
      return true;
    }
    sorted->insert(sorted->end(), run.begin(), run.end());
    start = end;
  }
  return true;
}

}  // namespace

bool MakeSortedList(WORKAREA* wa, dbf::TableState& state, uint32_t setBits, uint32_t records) {
  ntx::OrderState* order = ntx::CurrentOrder(state);
  if (order == nullptr || order->sortedList != nullptr) return true;
  if (setBits < kSortedListMin || setBits > kSortedListMax || setBits > records / 5) return true;
  if (!OnlyTheBitmapDecides(wa, state, *order)) return true;
  const std::vector<uint32_t> recnos = SetRecords(QueryOf(state)->bits, records, setBits);
  if (recnos.size() != setBits) return true;

  // Reading the records to make their keys moves the table: come back to
  // where it stood.
  const uint32_t remembered = state.recno;
  const bool wasBof = state.bof, wasEof = state.eof, wasFound = state.found;
  std::vector<uint32_t> sorted;
  const bool ok = SortByOrder(wa, state, *order, recnos, &sorted);
  const bool flushed = ntx::Flush(*order);
  order->keyNumber = 0;
  if (wasEof) {
    dbf::GoPhantom(state);
  } else {
    state.recno = remembered;
    state.loaded = false;
    state.eof = false;
  }
  state.bof = wasBof;
  state.found = wasFound;
  if (!ok || !flushed) return false;
  if (sorted.size() != recnos.size()) return true;

  void* block = Allocate(sizeof(SortedList));
  if (block == nullptr) return true;  // the list only saves time
  SortedList* list = new (block) SortedList();
  list->records = records;
  list->size = static_cast<uint16_t>(sorted.size());
  for (uint16_t i = 0; i < list->size; ++i) {
    SortedEntry& e = list->entries[i];
    e.recno = sorted[i];
    e.previous = i == 0 ? kNoEntry : static_cast<int16_t>(i - 1);
    e.next = i + 1 == list->size ? kNoEntry : static_cast<int16_t>(i + 1);
  }
  list->first = 0;
  list->last = static_cast<int16_t>(list->size - 1);
  order->sortedList = list;
  return true;
}

const SortedList* UsableSortedList(const WORKAREA* wa, dbf::TableState& state) {
  ntx::OrderState* order = ntx::CurrentOrder(state);
  if (order == nullptr || order->sortedList == nullptr) return nullptr;
  const SortedList* list = SortedListOf(*order);
  if (!OnlyTheBitmapDecides(wa, state, *order) || dbf::RecordCount(state) != list->records) {
    DropSortedList(*order);
    return nullptr;
  }
  return list;
}

bool SkipInSortedList(WORKAREA* wa, dbf::TableState& state, const SortedList& list, int64_t n,
                      bool* ok) {
  *ok = true;
  int16_t at = kNoEntry;
  if (state.eof) {
    if (n >= 0) {
      dbf::GoPhantom(state);
      state.bof = false;
      return true;
    }
    // Backward from the end: the last listed record is the first step.
    at = list.last;
    ++n;
  } else {
    for (int16_t i = list.first; i != kNoEntry; i = list.entries[i].next) {
      if (list.entries[i].recno == state.recno) {
        at = i;
        break;
      }
    }
    if (at == kNoEntry) return false;
  }
  if (ntx::OrderState* order = ntx::CurrentOrder(state)) order->keyNumber = 0;
  for (; n > 0; --n) {
    at = list.entries[at].next;
    if (at == kNoEntry) {
      dbf::GoPhantom(state);
      return true;
    }
  }
  bool beforeFirst = false;
  for (; n < 0; ++n) {
    const int16_t previous = list.entries[at].previous;
    if (previous == kNoEntry) {
      beforeFirst = true;
      break;
    }
    at = previous;
  }
  *ok = ntx::GoToRecordOf(wa, state, list.entries[at].recno);
  if (beforeFirst) state.bof = true;
  return true;
}

void DropSortedList(ntx::OrderState& order) {
  if (order.sortedList == nullptr) return;
  SortedList* list = static_cast<SortedList*>(order.sortedList);
  list->~SortedList();
  Release(list);
  order.sortedList = nullptr;
}

void DropSortedLists(dbf::TableState& state) {
  for (ntx::OrderState* o = ntx::FirstOrder(state); o != nullptr; o = o->next) DropSortedList(*o);
}

}  // namespace qrd::query
