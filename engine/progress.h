// Progress of long driver operations. The driver reports progress as
// key-down messages with wParam = -percent to the window whose handle sits
// in the work area; the engine registers such a window per area and turns
// its messages into calls of the caller's callback.
#pragma once

#include "engine/qrd60.h"

namespace qm {

// A registered message window forwarding progress to a callback. The window
// is unregistered when the sink is destroyed.
struct ProgressSink {
  ProgressSink(QmProgressCallback callback, void* context);
  ~ProgressSink();
  ProgressSink(const ProgressSink&) = delete;
  ProgressSink& operator=(const ProgressSink&) = delete;

  QmProgressCallback callback;
  void* context;
  void* window;
};

}  // namespace qm
