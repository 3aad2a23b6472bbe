// KeySorter: collects the (key, record number) items of an index build and
// hands them back in key order, equal keys in order of arrival.
//
// Items go into a run buffer in the build arena. When the whole input fits
// one run, it is sorted in memory and handed out from there. Otherwise the
// input is split into the fewest equal runs whose buffer fits the arena;
// each full run is sorted, moved into sorted order in place and appended to
// a temporary run file, and at the end the runs are merged through buffers
// shared out of the run buffer or, for many small runs, taken from engine
// memory up to 1 MiB in all.
#pragma once

#include <cstdint>

#include "driver/ntx/build_arena.h"
#include "driver/ntx/run_file.h"
#include "driver/ntx/sort_item_order.h"

namespace qrd::ntx {

constexpr uint32_t kMaxPlannedRuns = 32250;
constexpr uint32_t kOwnMergeBuffersTotal = 1048576;
constexpr uint32_t kMinSharedMergeItems = 10;

class KeySorter {
 public:
  explicit KeySorter(BuildArena& arena) : arena_(arena) {}
  ~KeySorter() { End(); }
  KeySorter(const KeySorter&) = delete;
  KeySorter& operator=(const KeySorter&) = delete;

  // Plans runs for itemCount items. False after raising 5800 when not even
  // kMaxPlannedRuns runs fit the arena and engine memory.
  bool Start(uint32_t itemCount, const SortItemOrder& order);

  // Adds an item: order.keyLength key bytes and the record number. False
  // after raising an error (run file creation or write, 5800 for more runs
  // than planned).
  bool Add(const uint8_t* key, uint32_t recno);

  // Ends the input: sorts the last run and, when runs were spilled, writes
  // it and prepares the merge. False after raising an error.
  bool FinishInput();

  // The next item in order: 1 with *item set (valid until the next call),
  // 0 when all items were handed out, -1 after raising an error.
  int Next(const uint8_t** item);

  // Deletes the run file and frees what the sort took from engine memory.
  // The arena is left to its owner.
  void End();

  // Where the merge reads the runs through.
  enum class MergeBuffers { kNone, kShared, kOwn };
  MergeBuffers MergeBufferKind() const { return mergeBuffers_; }

  uint32_t PlannedRuns() const { return plannedRuns_; }
  uint32_t RunCapacity() const { return capacity_; }
  uint32_t RunsWritten() const { return runsWritten_; }
  const char* RunFileName() const { return runFile_.Name(); }
  bool RunFileOpen() const { return runFile_.IsOpen(); }

 private:
  struct RunCursor {
    uint8_t* current;   // next buffered item
    uint8_t* end;       // end of the buffered items
    int64_t consumed;   // bytes of the run read from the file so far
    int64_t size;       // bytes of the run in the file
    uint32_t index;     // position of the run in the file
    bool ownsBuffer;
    uint8_t* buffer;
    uint32_t bufferBytes;
  };

  bool TryPlan(uint32_t runs, uint32_t itemCount);
  void ReleasePlan();
  uint8_t* Slot(uint32_t i) const { return runBuffer_ + static_cast<size_t>(i) * itemLength_; }
  void PermuteIntoOrder();
  bool SortAndSpill();
  bool PrepareMerge();
  bool GiveOwnBuffers(uint32_t bytesEach, bool required);
  bool Refill(RunCursor& run);
  bool RunBefore(uint32_t a, uint32_t b) const;
  void SiftDown(uint32_t at);

  BuildArena& arena_;
  SortItemOrder order_;
  uint32_t itemLength_ = 0;
  uint32_t plannedRuns_ = 0;
  uint32_t capacity_ = 0;         // items per run
  uint8_t* runBuffer_ = nullptr;  // capacity + 1 items; the last one is spare
  uint8_t** pointers_ = nullptr;  // capacity + 1 item addresses
  RunCursor* runs_ = nullptr;     // plannedRuns descriptors
  uint32_t itemsInRun_ = 0;
  uint32_t runsWritten_ = 0;
  RunFile runFile_;
  // Handing out.
  bool merging_ = false;
  MergeBuffers mergeBuffers_ = MergeBuffers::kNone;
  uint32_t nextInMemory_ = 0;
  uint32_t* active_ = nullptr;  // heap of the runs that still hold items
  uint32_t activeCount_ = 0;
  bool handedOut_ = false;      // the top run's current item was handed out
};

}  // namespace qrd::ntx
