// A stand-in for a window that receives messages, used for progress reports:
// the engine registers a callback and hands the handle to the driver, which
// sends key-down messages to it. Handles are opaque tokens that are never
// dereferenced and never reused, so a stale or made-up handle is simply
// unknown. The table of windows is process-wide (this library is shared for
// that reason) and safe to use from several threads.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr int kWmKeyDown = 0x0100;

using MessageCallback = void (*)(void* context, int message, intptr_t wParam, intptr_t lParam);

// A new window handle that delivers messages to `callback` with `context`.
// A null callback gives a null handle.
void* RegisterMessageWindow(MessageCallback callback, void* context);

// The handle stops being a window. Unknown handles are ignored.
void UnregisterMessageWindow(void* handle);

// True while the handle is registered.
bool IsWindow(const void* handle);

// Calls the window's callback on the calling thread and returns true; false
// (and nothing happens) for an unknown handle. The callback may register or
// unregister windows, including its own.
bool SendMessage(void* handle, int message, intptr_t wParam, intptr_t lParam);

}  // namespace platform
