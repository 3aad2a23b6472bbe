/*
 * Keeps the process's single task in one store created on first use, which owns the context, its
 * scratch buffer and the area table; the constructor wires the context to both arrays and sets the
 * default settings, and every accessor below goes through that store.
 */
#include "engine/task_context.h"

#include <cstring>
#include <memory>

namespace qm {
namespace {

constexpr uint32_t kTaskId = 1;
constexpr const char* kDefaultDatePicture = "MM/DD/YY";  // AMERICAN
constexpr uint16_t kDefaultEpoch = 1900;                  // years 00-99 are 1900-1999
constexpr uint16_t kDefaultLockTimeout = 1;
constexpr int32_t kDefaultNumberWidth = 10;
constexpr int32_t kDefaultNumberDecimals = 2;

struct TaskStore {
  TaskContext context{};
  char scratch[kScratchBufferSize]{};
  AreaEntry areas[kAreaTableSize]{};

  TaskStore() {
    // Zeroing first leaves every setting not assigned below at zero.
    std::memset(&context, 0, sizeof(context));
    context.taskId = kTaskId;
    context.scratchBuffer = scratch;
    context.areaTable = areas;
    context.freeStringSpace = kScratchBufferSize;
    std::strcpy(context.datePicture, kDefaultDatePicture);
    context.epoch = kDefaultEpoch;
    context.lockTimeout = kDefaultLockTimeout;
    context.defaultWidth = kDefaultNumberWidth;
    context.defaultDecimals = kDefaultNumberDecimals;
  }
};

TaskStore& Store() {
  // Lives as long as the process; work areas may still point at it while
  // other libraries shut down.
  static TaskStore* store = new TaskStore();
  return *store;
}

}  // namespace

TaskContext& Task() { return Store().context; }

// Unchecked, unlike WorkAreaOf: callers must pass an index inside the table.
AreaEntry& AreaSlot(int area) { return Store().areas[area]; }

WORKAREA* WorkAreaOf(int area) {
  if (area < 1 || area >= kAreaTableSize) return nullptr;
  return Store().areas[area].area;
}

int SelectedArea() { return Task().currentArea; }

}  // namespace qm
