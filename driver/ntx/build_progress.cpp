/*
 * Scales reading and writing positions into halves of one 1-to-100 scale and passes each through
 * Step, which drops a value outside its phase's range or equal to the last one reported.
 */
#include "driver/ntx/build_progress.h"

namespace qrd::ntx {

BuildProgress::BuildProgress(WORKAREA* wa) : window_(wa) {}

void BuildProgress::Step(int percent, int low, int high) {
  if (percent < low || percent > high || percent == window_.last()) return;
  // Odd percentages are passed over but still count as reported.
  if (percent % 2 == 0) {
    window_.Send(percent);
  } else {
    window_.Skip(percent);
  }
}

void BuildProgress::Reading(uint32_t recno, uint32_t recordCount) {
  if (recordCount == 0) return;
  // Record 30 of 60 gives 30 * 100 / 60 / 2 = 25.
  Step(static_cast<int>(static_cast<uint64_t>(recno) * 100 / recordCount / 2), 1, 50);
}

void BuildProgress::ReadingDone() { window_.Report(50); }

void BuildProgress::Writing(uint32_t written, uint32_t collected) {
  if (collected == 0) return;
  // 10 written of 20 collected gives 10 * 100 / 20 / 2 + 50 = 75.
  Step(static_cast<int>(static_cast<uint64_t>(written) * 100 / collected / 2 + 50), 51, 100);
}

void BuildProgress::WritingDone() { window_.Report(100); }

}  // namespace qrd::ntx
