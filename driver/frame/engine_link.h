// The driver's one link to the engine: the process-wide service table stored
// by LoadFuncTable, and small helpers over it.
#pragma once

#include <cstdint>

#include "driver/frame/engine_services.h"

namespace qrd {

EngineServices* Engine();
void SetEngine(EngineServices* services);

// The calling task's context (service slot 17).
TaskContext* CurrentTask();
// Engine memory (slots 4, 5, 28). Allocate returns null on failure.
void* Allocate(uint32_t size);
void* Reallocate(void* block, uint32_t size);
void Release(void* block);

}  // namespace qrd
