/*
 * Turns the driver's progress messages into calls of a caller's callback. Each ProgressSink
 * registers a message window that routes to ForwardProgress with the sink as context, and
 * qm_SetProgress puts that window's handle into the work area, where the driver sends its
 * messages.
 */
#include "engine/progress.h"

#include <memory>

#include "engine/task_context.h"
#include "engine/work_areas.h"
#include "platform/message_window.h"

namespace qm {
namespace {

void ForwardProgress(void* context, int message, intptr_t wParam, intptr_t) {
  auto* sink = static_cast<ProgressSink*>(context);
  // Only key-down messages with a negative wParam carry progress; wParam -40 becomes percent 40.
  if (message != platform::kWmKeyDown || wParam >= 0) return;
  sink->callback(sink->context, static_cast<int32_t>(-wParam));
}

}  // namespace

ProgressSink::ProgressSink(QmProgressCallback callback, void* context)
    : callback(callback), context(context),
      window(platform::RegisterMessageWindow(&ForwardProgress, this)) {}

ProgressSink::~ProgressSink() { platform::UnregisterMessageWindow(window); }

}  // namespace qm

QM_API int32_t qm_SetProgress(QmProgressCallback callback, void* context) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  WORKAREA* wa = table.wa;
  qm::AreaRecord* record = qm::RecordOf(qm::SelectedArea());
  // The work area drops the handle before the old sink is destroyed, so it never points at an
  // unregistered window.
  wa->progressWindow = nullptr;
  record->progress.reset();
  // A null callback only removes the old sink.
  if (callback == nullptr) return 1;
  record->progress = std::make_unique<qm::ProgressSink>(callback, context);
  wa->progressWindow = record->progress->window;
  return 1;
}
