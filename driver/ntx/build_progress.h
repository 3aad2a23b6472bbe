// Progress of an index build, sent to the work area's progress window as
// key-down messages with wParam = -percent: the reading phase covers 1 to
// 50 percent, the writing phase 51 to 100. Only even percentages are sent,
// each once.
#pragma once

#include <cstdint>

#include "driver/frame/progress_window.h"
#include "driver/frame/records.h"

namespace qrd::ntx {

class BuildProgress {
 public:
  // Forgets a progress window that is no longer a window.
  explicit BuildProgress(WORKAREA* wa);

  void Reading(uint32_t recno, uint32_t recordCount);
  void ReadingDone();
  void Writing(uint32_t written, uint32_t collected);
  void WritingDone();

 private:
  void Step(int percent, int low, int high);

  ProgressWindow window_;
};

}  // namespace qrd::ntx
