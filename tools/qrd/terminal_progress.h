// Progress of a long engine operation on the selected table, shown as a
// percentage on standard error while it is a terminal.
#pragma once

#include <cstdint>
#include <string>

namespace qrd {

class TerminalProgress {
 public:
  // Starts showing "<what>: NN%" for the selected table.
  explicit TerminalProgress(std::string what);
  // Stops showing it and ends the line.
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

 private:
  static void Show(void* context, int32_t percent);

  std::string what_;
  bool shown_ = false;
  int32_t last_percent_ = -1;
};

}  // namespace qrd
