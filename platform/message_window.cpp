/*
 * Keeps a mutex-guarded, process-wide map from integer handles to callback and context pairs.
 * RegisterMessageWindow hands out the next handle. UnregisterMessageWindow and IsWindow look a
 * handle up by its value. SendMessage copies the entry under the lock and calls it only after
 * releasing the lock.
 */
#include "platform/message_window.h"

#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

struct Window {
  MessageCallback callback;
  void* context;
};

struct WindowTable {
  std::mutex mutex;
  std::unordered_map<uintptr_t, Window> windows;
  // Handles count up from an odd-looking base in steps of 16; they are
  // tokens, not addresses.
  uintptr_t next = 0x57A0000;
};

WindowTable& Table() {
  // The table is allocated once and never freed, so no destructor for it runs at process exit.
  static WindowTable* table = new WindowTable();  // lives until the process ends
  return *table;
}

}  // namespace

void* RegisterMessageWindow(MessageCallback callback, void* context) {
  if (callback == nullptr) return nullptr;
  WindowTable& t = Table();
  std::lock_guard<std::mutex> guard(t.mutex);
  uintptr_t handle = t.next;
  // The counter only grows, so a handle that was unregistered is not handed out again.
  t.next += 16;
  t.windows.emplace(handle, Window{callback, context});
  return reinterpret_cast<void*>(handle);
}

void UnregisterMessageWindow(void* handle) {
  WindowTable& t = Table();
  std::lock_guard<std::mutex> guard(t.mutex);
  t.windows.erase(reinterpret_cast<uintptr_t>(handle));
}

bool IsWindow(const void* handle) {
  WindowTable& t = Table();
  std::lock_guard<std::mutex> guard(t.mutex);
  return t.windows.count(reinterpret_cast<uintptr_t>(handle)) != 0;
}

bool SendMessage(void* handle, int message, intptr_t wParam, intptr_t lParam) {
  Window window;
  {
    WindowTable& t = Table();
    std::lock_guard<std::mutex> guard(t.mutex);
    auto it = t.windows.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.windows.end()) return false;
    // Copying the entry lets the callback run without the lock held, so it can register or
    // unregister windows, including its own, without blocking on the mutex.
    window = it->second;
  }
  window.callback(window.context, message, wParam, lParam);
  return true;
}

}  // namespace platform
