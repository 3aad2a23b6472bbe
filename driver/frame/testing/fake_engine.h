// A small in-process engine for unit tests of driver pieces: real memory,
// one task, an area table, and a record of every error raised.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "driver/frame/engine_services.h"

namespace qrd::testing {

struct RaisedError {
  int32_t code;
  std::string text;  // the text passed with slot 23, empty for slot 31
};

class FakeEngine {
 public:
  // Installs itself as the driver's engine; only one may exist at a time.
  FakeEngine();
  ~FakeEngine();
  FakeEngine(const FakeEngine&) = delete;
  FakeEngine& operator=(const FakeEngine&) = delete;

  EngineServices& services() { return services_; }
  TaskContext& task() { return *task_; }

  // A work area attached to this task, registered in the area table under
  // the given number (1 to 249) and made current.
  WORKAREA* NewWorkArea(uint16_t area = 1);

  // Blocks handed out through slots 4 and 5 and not yet released.
  size_t LiveBlocks() const { return live_.size(); }

  const std::vector<RaisedError>& errors() const { return errors_; }
  int32_t LastErrorCode() const { return errors_.empty() ? 0 : errors_.back().code; }
  void ClearErrors() { errors_.clear(); }

  static FakeEngine* Current();
  void RecordError(int32_t code, const char* text);
  void* AllocateBlock(uint32_t size);
  void* ReallocateBlock(void* block, uint32_t size);
  void ReleaseBlock(void* block);

 private:
  EngineServices services_{};
  std::unique_ptr<TaskContext> task_;
  std::vector<char> scratch_;
  std::vector<AreaEntry> areas_;
  std::set<void*> live_;
  std::vector<RaisedError> errors_;
};

}  // namespace qrd::testing
