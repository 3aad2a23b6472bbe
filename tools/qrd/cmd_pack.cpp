// qrd pack: remove the deleted records for good.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tools/qrd/commands.h"
#include "tools/qrd/open_table.h"

namespace qrd {
namespace {

// -1 means no percentage has been printed yet.
struct ProgressLine {
  int32_t last_percent = -1;
};

// Progress callback: `context` is the ProgressLine given to qm_SetProgress. A repeated percentage
// is skipped, and "\r" rewrites the same line.
void ShowProgress(void* context, int32_t percent) {
  auto* line = static_cast<ProgressLine*>(context);
  if (percent == line->last_percent) return;
  line->last_percent = percent;
  std::fprintf(stderr, "\rpacking: %3d%%", percent);
  std::fflush(stderr);
}

}  // namespace

int RunPack(const CommandArgs& args) {
  if (std::string problem = ArgumentProblem(args, 1, 1, {}); !problem.empty()) {
    return ReportUsageError("pack", problem);
  }
  std::optional<OpenTable> table = OpenTable::Open(args.positional[0], QM_EXCLUSIVE);
  if (!table) return kExitTableError;
  const int32_t before = qm_RecCount();

  ProgressLine progress;
  // Progress is shown only when stderr is a terminal, so a redirected stderr gets no "\r" lines.
  const bool show_progress = isatty(STDERR_FILENO) != 0;
  if (show_progress) qm_SetProgress(ShowProgress, &progress);
  const bool packed = qm_Pack() != 0;
  if (show_progress) {
    // The callback is cleared before `progress` goes out of scope.
    qm_SetProgress(nullptr, nullptr);
    // The newline ends the "\r" line, and only if one was printed.
    if (progress.last_percent >= 0) std::fputc('\n', stderr);
  }
  if (!packed || EngineFailed()) return ReportEngineError("cannot pack the table");

  const int32_t after = qm_RecCount();
  if (!table->Close()) return ReportEngineError("cannot close the table");
  // Example: 100 records before and 93 after prints "93 records kept, 7 removed".
  std::printf("%d records kept, %d removed\n", after, before - after);
  return kExitOk;
}

}  // namespace qrd
