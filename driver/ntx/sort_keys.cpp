/*
 * Callers go Start, then Add for each item, FinishInput once, Next until it returns 0, and End,
 * which the destructor also calls. Start tries one run, then two and so on, until TryPlan fits a
 * run buffer in the arena. Add fills that buffer, and when a new item finds it full, SortAndSpill
 * writes it to the run file at a fixed stride per run. FinishInput either leaves the sorted
 * pointer array for Next or spills the last run and builds the heap merge, whose cursors Refill
 * reads back from the same strided offsets.
 */
#include "driver/ntx/sort_keys.h"

#include <cstring>
#include <utility>

#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"
#include "driver/frame/error_codes.h"
#include "driver/ntx/sort_quicksort.h"

namespace qrd::ntx {
bool KeySorter::TryPlan(uint32_t runs, uint32_t itemCount) {
  // Ceiling division, so runs times capacity covers every item: 1000 items in 4 runs give 250
  // each, and 1001 give 251.
  const uint32_t capacity = runs == 1 ? itemCount : (itemCount + runs - 1) / runs;
  // A failed try hands its arena bytes back, so the next try, or a refused Start, leaves the arena
  // as it found it.
  const BuildArena::State saved = arena_.Save();
  // One item more than the capacity: the last slot is the spare that PermuteIntoOrder moves items
  // through.
  runBuffer_ = arena_.Allocate(capacity + 1, itemLength_);
  if (runBuffer_ != nullptr) {
    pointers_ = static_cast<uint8_t**>(Allocate((capacity + 1) * sizeof(uint8_t*)));
    runs_ = static_cast<RunCursor*>(Allocate(runs * sizeof(RunCursor)));
  }
  if (runBuffer_ == nullptr || pointers_ == nullptr || runs_ == nullptr) {
    ReleasePlan();
    arena_.Restore(saved);
    return false;
  }
  std::memset(static_cast<void*>(runs_), 0, runs * sizeof(RunCursor));
  plannedRuns_ = runs;
  capacity_ = capacity;
  return true;
}

void KeySorter::ReleasePlan() {
  if (runs_ != nullptr) {
    for (uint32_t i = 0; i < plannedRuns_; ++i) {
      if (runs_[i].ownsBuffer) Release(runs_[i].buffer);
    }
  }
  Release(runs_);
  Release(pointers_);
  Release(active_);
  runs_ = nullptr;
  pointers_ = nullptr;
  active_ = nullptr;
  runBuffer_ = nullptr;
  plannedRuns_ = 0;
  capacity_ = 0;
}

bool KeySorter::Start(uint32_t itemCount, const SortItemOrder& order) {
  End();
  order_ = order;
  itemLength_ = order.ItemLength();
  itemsInRun_ = 0;
  runsWritten_ = 0;
  merging_ = false;
  nextInMemory_ = 0;
  activeCount_ = 0;
  for (uint32_t runs = 1; runs <= kMaxPlannedRuns; ++runs) {
    if (TryPlan(runs, itemCount)) return true;
    // More runs do not shrink a run below one item.
    if (runs >= itemCount) break;
  }
  return RaiseError(kErrSortMemory);
}

bool KeySorter::Add(const uint8_t* key, uint32_t recno) {
  // A full buffer spills only when another item arrives, so input that ends exactly at a run
  // boundary keeps its last run in memory for FinishInput; with capacity zero (a Start for no
  // items) SortAndSpill refuses the first Add.
  if (itemsInRun_ == capacity_ && !SortAndSpill()) return false;
  uint8_t* item = Slot(itemsInRun_);
  std::memcpy(item, key, order_.keyLength);
  // The record number follows the key least significant byte first: 0x01020304 is stored as 04 03
  // 02 01.
  for (int i = 0; i < 4; ++i) item[order_.keyLength + i] = static_cast<uint8_t>(recno >> (8 * i));
  // Pointers start in arrival order and the sort reorders only them; Before's tie-break on
  // addresses keeps equal keys in that order.
  pointers_[itemsInRun_++] = item;
  return true;
}

// Moves the items of the run buffer into the order of the pointer array,
// following each cycle of the permutation with the spare item as the one
// temporary place; afterwards pointer i addresses slot i.
void KeySorter::PermuteIntoOrder() {
  uint8_t* spare = Slot(capacity_);
  for (uint32_t i = 0; i < itemsInRun_; ++i) {
    uint8_t* start = Slot(i);
    if (pointers_[i] == start) continue;
    std::memcpy(spare, start, itemLength_);
    // For pointers [slot 2, slot 0, slot 1], slot 0 goes to the spare, slot 2 moves into slot 0,
    // slot 1 into slot 2, and the spare into slot 1.
    uint32_t j = i;
    for (;;) {
      uint8_t* source = pointers_[j];
      pointers_[j] = Slot(j);
      if (source == start) {
        std::memcpy(Slot(j), spare, itemLength_);
        break;
      }
      std::memcpy(Slot(j), source, itemLength_);
      j = static_cast<uint32_t>((source - runBuffer_) / itemLength_);
    }
  }
}

bool KeySorter::SortAndSpill() {
  // runs_ holds only plannedRuns_ descriptors, so a spill beyond them is refused.
  if (runsWritten_ >= plannedRuns_ || capacity_ == 0) return RaiseError(kErrSortMemory);
  // The file is created at the first spill only, so a sort that fits in memory never touches the
  // disk.
  if (runsWritten_ == 0 && !runFile_.Create()) return false;
  SortItemPointers(pointers_, itemsInRun_, order_);
  PermuteIntoOrder();
  // Run i starts at i times capacity items whatever earlier runs held: with 250 items of 16 bytes,
  // run 2 starts at byte 8000.
  const int64_t offset = static_cast<int64_t>(runsWritten_) * capacity_ * itemLength_;
  if (!runFile_.WriteAt(offset, runBuffer_, itemsInRun_ * itemLength_)) return false;
  runs_[runsWritten_].size = static_cast<int64_t>(itemsInRun_) * itemLength_;
  runs_[runsWritten_].index = runsWritten_;
  ++runsWritten_;
  itemsInRun_ = 0;
  return true;
}

bool KeySorter::FinishInput() {
  if (runsWritten_ == 0) {
    // Without a spill, Next hands out the sorted pointers directly, so no permutation is needed.
    SortItemPointers(pointers_, itemsInRun_, order_);
    return true;
  }
  // The last run goes to the file too, which frees the whole run buffer to be cut into merge
  // shares.
  if (itemsInRun_ > 0 && !SortAndSpill()) return false;
  return PrepareMerge();
}

// Gives every run a buffer of its own of bytesEach bytes. With required
// set, a failed allocation raises 4000; otherwise the runs that got one
// give it back so that all share the run buffer.
bool KeySorter::GiveOwnBuffers(uint32_t bytesEach, bool required) {
  for (uint32_t i = 0; i < runsWritten_; ++i) {
    auto* buffer = static_cast<uint8_t*>(Allocate(bytesEach));
    if (buffer == nullptr) {
      for (uint32_t k = 0; k < i; ++k) {
        Release(runs_[k].buffer);
        runs_[k].buffer = nullptr;
        runs_[k].ownsBuffer = false;
      }
      return required ? RaiseError(kErrAllocation) : false;
    }
    runs_[i].buffer = buffer;
    runs_[i].bufferBytes = bytesEach;
    runs_[i].ownsBuffer = true;
  }
  return true;
}

bool KeySorter::PrepareMerge() {
  const uint32_t runs = runsWritten_;
  // The whole run buffer, spare slot included: 250 items of 16 bytes give 4016 bytes, so four runs
  // get shares of 62 items each.
  const uint32_t bufferBytes = (capacity_ + 1) * itemLength_;
  const uint32_t sharedItems = bufferBytes / runs / itemLength_;
  bool own = false;
  if (sharedItems < kMinSharedMergeItems) {
    // Each run's part of 1 MiB in whole items: 98 runs of 24-byte items get 445 each; zero means
    // that even one item per run would exceed 1 MiB.
    const uint32_t ownItems = kOwnMergeBuffersTotal / runs / itemLength_;
    if (ownItems == 0) return RaiseError(kErrAllocation);
    if (!GiveOwnBuffers(ownItems * itemLength_, true)) return false;
    own = true;
  } else if (static_cast<uint64_t>(runs) * bufferBytes < kOwnMergeBuffersTotal) {
    own = GiveOwnBuffers(bufferBytes, false);
  }
  if (!own) {
    for (uint32_t i = 0; i < runs; ++i) {
      runs_[i].buffer = runBuffer_ + static_cast<size_t>(i) * sharedItems * itemLength_;
      runs_[i].bufferBytes = sharedItems * itemLength_;
    }
  }
  mergeBuffers_ = own ? MergeBuffers::kOwn : MergeBuffers::kShared;
  active_ = static_cast<uint32_t*>(Allocate(runs * sizeof(uint32_t)));
  if (active_ == nullptr) return RaiseError(kErrAllocation);
  activeCount_ = 0;
  for (uint32_t i = 0; i < runs; ++i) {
    runs_[i].consumed = 0;
    runs_[i].current = runs_[i].end = runs_[i].buffer;
    if (!Refill(runs_[i])) return false;
    if (runs_[i].current < runs_[i].end) active_[activeCount_++] = i;
  }
  for (uint32_t at = activeCount_ / 2; at-- > 0;) SiftDown(at);
  handedOut_ = false;
  merging_ = true;
  return true;
}

bool KeySorter::Refill(RunCursor& run) {
  const int64_t left = run.size - run.consumed;
  run.current = run.end = run.buffer;
  if (left <= 0) return true;
  // bufferBytes is a whole number of items, so every read ends on an item boundary.
  const uint32_t want = left < run.bufferBytes ? static_cast<uint32_t>(left) : run.bufferBytes;
  const int64_t offset =
      static_cast<int64_t>(run.index) * capacity_ * itemLength_ + run.consumed;
  const int64_t got = runFile_.ReadAt(offset, run.buffer, want);
  if (got < 0) return false;
  // An empty read or a partial item means the file holds less than was written for this run.
  if (got == 0 || got % itemLength_ != 0) return RaiseError(kErrFileRead);
  run.consumed += got;
  run.end = run.buffer + got;
  return true;
}

// The merge keeps the runs that still hold items in a binary heap whose
// top is the run with the smallest current item; on equal keys the run with
// the lower index comes first, so equal keys leave in record order.
bool KeySorter::RunBefore(uint32_t a, uint32_t b) const {
  const int c = order_.CompareKeys(runs_[a].current, runs_[b].current);
  return c != 0 ? c < 0 : a < b;
}

void KeySorter::SiftDown(uint32_t at) {
  for (;;) {
    const uint32_t left = 2 * at + 1;
    if (left >= activeCount_) return;
    uint32_t smallest = left;
    if (left + 1 < activeCount_ && RunBefore(active_[left + 1], active_[left])) smallest = left + 1;
    if (!RunBefore(active_[smallest], active_[at])) return;
    std::swap(active_[at], active_[smallest]);
    at = smallest;
  }
}

int KeySorter::Next(const uint8_t** item) {
  if (!merging_) {
    if (pointers_ == nullptr || nextInMemory_ >= itemsInRun_) return 0;
    *item = pointers_[nextInMemory_++];
    return 1;
  }
  // The run that gave the previous item moves on now that the caller is
  // done with it.
  if (handedOut_ && activeCount_ > 0) {
    handedOut_ = false;
    RunCursor& run = runs_[active_[0]];
    run.current += itemLength_;
    if (run.current >= run.end) {
      if (!Refill(run)) return -1;
      // An exhausted run leaves the heap: the last entry takes the top, and the SiftDown that
      // follows restores the order.
      if (run.current >= run.end) active_[0] = active_[--activeCount_];
    }
    SiftDown(0);
  }
  if (activeCount_ == 0) return 0;
  handedOut_ = true;
  *item = runs_[active_[0]].current;
  return 1;
}

void KeySorter::End() {
  runFile_.CloseAndDelete();
  ReleasePlan();
  merging_ = false;
  mergeBuffers_ = MergeBuffers::kNone;
  itemsInRun_ = 0;
  runsWritten_ = 0;
  activeCount_ = 0;
}

}  // namespace qrd::ntx
