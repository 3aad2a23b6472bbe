/*
 * Forwards a long operation's percentages to the work area's progress window and forgets a stale
 * handle at construction. Report drops repeats; Send records and delivers.
 */
#include "driver/frame/progress_window.h"

#include "platform/message_window.h"

namespace qrd {

ProgressWindow::ProgressWindow(WORKAREA* wa) : wa_(wa) {
  if (wa_->progressWindow != nullptr && !platform::IsWindow(wa_->progressWindow)) {
    wa_->progressWindow = nullptr;
  }
}

void ProgressWindow::Report(int percent) {
  // last_ starts at 0, so a first Report(0) sends nothing.
  if (percent == last_) return;
  Send(percent);
}

void ProgressWindow::Send(int percent) {
  last_ = percent;
  if (wa_->progressWindow == nullptr) return;
  platform::SendMessage(wa_->progressWindow, platform::kWmKeyDown, -percent, 0);
}

}  // namespace qrd
