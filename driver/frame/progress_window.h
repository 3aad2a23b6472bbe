// Progress of a long operation (pack, encryption, index building), sent to
// the work area's progress window as key-down messages whose parameter is
// the negated percentage. A window that is gone by the time the operation
// starts is forgotten.
#pragma once

#include "driver/frame/records.h"

namespace qrd {

class ProgressWindow {
 public:
  explicit ProgressWindow(WORKAREA* wa);

  // Sends the percentage when it differs from the last one reported.
  void Report(int percent);
  // Sends the percentage as it is.
  void Send(int percent);
  // Counts the percentage as reported without sending it.
  void Skip(int percent) { last_ = percent; }
  int last() const { return last_; }

 private:
  WORKAREA* wa_;
  int last_ = 0;
};

}  // namespace qrd
