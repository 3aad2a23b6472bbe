/*
 * Shows engine progress on standard error. The constructor registers the static Show as the
 * engine's callback, with this object as its context, but only when standard error is a terminal;
 * the destructor unregisters it.
 */
#include "tools/qrd/terminal_progress.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "engine/qrd60.h"

namespace qrd {

TerminalProgress::TerminalProgress(std::string what) : what_(std::move(what)) {
  shown_ = isatty(STDERR_FILENO) != 0;
  if (shown_) qm_SetProgress(&TerminalProgress::Show, this);
}

TerminalProgress::~TerminalProgress() {
  if (!shown_) return;
  qm_SetProgress(nullptr, nullptr);
  // A newline is written only if Show printed at least once, so a silent run leaves no empty line.
  if (last_percent_ >= 0) std::fputc('\n', stderr);
}

void TerminalProgress::Show(void* context, int32_t percent) {
  auto* progress = static_cast<TerminalProgress*>(context);
  // A percentage equal to the last one is skipped, so the "\r" line is redrawn only when it
  // changes.
  if (percent == progress->last_percent_) return;
  progress->last_percent_ = percent;
  std::fprintf(stderr, "\r%s: %3d%%", progress->what_.c_str(), percent);
  std::fflush(stderr);
}

}  // namespace qrd
