#include "driver/ntx/build_progress.h"

#include "platform/message_window.h"

namespace qrd::ntx {

BuildProgress::BuildProgress(WORKAREA* wa) : wa_(wa) {
  if (wa_->progressWindow != nullptr && !platform::IsWindow(wa_->progressWindow)) {
    wa_->progressWindow = nullptr;
  }
}

void BuildProgress::Send(int percent) {
  if (wa_->progressWindow == nullptr) return;
  platform::SendMessage(wa_->progressWindow, platform::kWmKeyDown, -percent, 0);
}

void BuildProgress::Step(int percent, int low, int high) {
  if (percent < low || percent > high || percent == last_) return;
  last_ = percent;
  if (percent % 2 == 0) Send(percent);
}

void BuildProgress::Reading(uint32_t recno, uint32_t recordCount) {
  if (recordCount == 0) return;
  Step(static_cast<int>(static_cast<uint64_t>(recno) * 100 / recordCount / 2), 1, 50);
}

void BuildProgress::ReadingDone() {
  if (last_ != 50) Send(50);
  last_ = 50;
}

void BuildProgress::Writing(uint32_t written, uint32_t collected) {
  if (collected == 0) return;
  Step(static_cast<int>(static_cast<uint64_t>(written) * 100 / collected / 2 + 50), 51, 100);
}

void BuildProgress::WritingDone() {
  if (last_ != 100) Send(100);
  last_ = 100;
}

}  // namespace qrd::ntx
