/*
 * Provides the test engine: free functions with the engine's calling convention forward each
 * service call to the current FakeEngine, and the constructor fills a service table with them and
 * installs it with SetEngine. Memory comes from calloc and realloc, and every outstanding block is
 * kept in a set, so tests can count leaks and the destructor frees leftovers. Raised errors are
 * recorded in order, with their text.
 */
#include "driver/frame/testing/fake_engine.h"

#include <cstdlib>
#include <cstring>

#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"

namespace qrd::testing {
namespace {

// The services take no context argument, so they reach the engine only through this pointer. Each
// constructor overwrites it, so the most recently built engine receives every call.
FakeEngine* g_current = nullptr;

TaskContext* QRD_CALL CurrentTaskService() { return &g_current->task(); }
void* QRD_CALL AllocateService(uint32_t size) { return g_current->AllocateBlock(size); }
void* QRD_CALL ReallocateService(void* block, uint32_t size) {
  return g_current->ReallocateBlock(block, size);
}
void QRD_CALL ReleaseService(void* block) { g_current->ReleaseBlock(block); }
void QRD_CALL RaiseTextService(int32_t code, const char* text) {
  g_current->RecordError(code, text);
}
void QRD_CALL RaiseService(int32_t code) { g_current->RecordError(code, nullptr); }
const char* QRD_CALL StringService(uint32_t id) {
  const char* text = StringTableText(id);
  // An id missing from the string table yields an empty string rather than null, so callers can
  // use the result without checking.
  return text != nullptr ? text : "";
}
char* QRD_CALL FindCharService(const char* text, int32_t ch) {
  return const_cast<char*>(std::strchr(text, ch));
}
int32_t QRD_CALL CompareKeysService(const char* a, const char* b, uint16_t length,
                                    int32_t, int32_t, TaskContext*) {
  // Only the first length bytes are compared and the other arguments are ignored, so test key
  // order is plain byte order.
  return std::memcmp(a, b, length);
}

}  // namespace

FakeEngine::FakeEngine()
    : task_(std::make_unique<TaskContext>()),
      scratch_(kScratchBufferSize),
      areas_(kAreaTableSize) {
  // Every task field not set below starts as zero.
  std::memset(task_.get(), 0, sizeof(TaskContext));
  task_->taskId = 1;
  task_->scratchBuffer = scratch_.data();
  task_->areaTable = areas_.data();
  task_->lockTimeout = 1;
  std::strcpy(task_->datePicture, "MM/DD/YY");
  services_.currentTask = CurrentTaskService;
  services_.allocate = AllocateService;
  services_.reallocate = ReallocateService;
  services_.release = ReleaseService;
  services_.raiseErrorText = RaiseTextService;
  services_.raiseError = RaiseService;
  services_.stringById = StringService;
  services_.findChar = FindCharService;
  services_.compareKeys = CompareKeysService;
  // The pointer and the engine link are set last, once the service table is complete.
  g_current = this;
  SetEngine(&services_);
}

FakeEngine::~FakeEngine() {
  for (void* block : live_) std::free(block);
  // A later engine may have taken over. Only the current one detaches, so destroying an older
  // engine leaves the newer one installed.
  if (g_current == this) {
    g_current = nullptr;
    SetEngine(nullptr);
  }
}

FakeEngine* FakeEngine::Current() { return g_current; }

WORKAREA* FakeEngine::NewWorkArea(uint16_t area) {
  auto* wa = static_cast<WORKAREA*>(AllocateBlock(sizeof(WORKAREA)));
  wa->task = task_.get();
  wa->areaNumber = area;
  wa->resultItem = static_cast<VALUE*>(AllocateBlock(sizeof(VALUE)));
  areas_[area].kind = 1;
  areas_[area].area = wa;
  task_->currentArea = area;
  return wa;
}

void FakeEngine::RecordError(int32_t code, const char* text) {
  errors_.push_back({code, text != nullptr ? text : ""});
}

void* FakeEngine::AllocateBlock(uint32_t size) {
  // A zero size still gets a distinct one-byte block, so a successful call always returns a
  // pointer that can be tracked and freed.
  void* block = std::calloc(1, size == 0 ? 1 : size);
  if (block != nullptr) live_.insert(block);
  return block;
}

void* FakeEngine::ReallocateBlock(void* block, uint32_t size) {
  live_.erase(block);
  void* moved = std::realloc(block, size == 0 ? 1 : size);
  // When realloc fails, the old block stays valid and still owned, so it goes back into the set.
  if (moved == nullptr) {
    live_.insert(block);
    return nullptr;
  }
  live_.insert(moved);
  return moved;
}

void FakeEngine::ReleaseBlock(void* block) {
  if (block == nullptr) return;
  live_.erase(block);
  std::free(block);
}

}  // namespace qrd::testing
