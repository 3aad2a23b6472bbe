/*
 * Holds the engine's service table in one process-wide pointer and forwards task and memory calls
 * through it, unchecked except for a null block in Release.
 */
#include "driver/frame/engine_link.h"

namespace qrd {
namespace {
EngineServices* g_engine = nullptr;
}  // namespace

EngineServices* Engine() { return g_engine; }
void SetEngine(EngineServices* services) { g_engine = services; }

TaskContext* CurrentTask() { return g_engine->currentTask(); }
void* Allocate(uint32_t size) { return g_engine->allocate(size); }
void* Reallocate(void* block, uint32_t size) {
  return g_engine->reallocate(block, size);
}
void Release(void* block) {
  // A null block is not passed on to the engine.
  if (block != nullptr) g_engine->release(block);
}

}  // namespace qrd
