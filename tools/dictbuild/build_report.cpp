/*
 * Prints the outcome of one build for the person at the terminal and draws progress lines while
 * the build runs. PrintBuildReport reads counts, conversion statistics, warnings and an error from
 * a BuildResult, writing each optional line only when its count is non-zero. TerminalProgress
 * returns a callback whose state lives in a shared object, so every copy of the callback continues
 * the same line.
 */
#include "tools/dictbuild/build_report.h"

#include <cstdio>
#include <memory>

namespace rure::dictbuild {

void PrintBuildReport(const BuildResult& result, double seconds, std::ostream& out) {
  out << "  source: " << result.source.units << " lines/articles, " << result.sourceEntries
      << " entries";
  if (result.source.malformed > 0) out << ", " << result.source.malformed << " unreadable";
  if (result.source.empty > 0) out << ", " << result.source.empty << " without translation";
  out << "\n  table: " << result.records << " records (" << result.counts.duplicates
      << " duplicates dropped, " << result.counts.shortened << " words shortened to fit)";
  // One decimal place for the time, e.g. 12.345 seconds prints as "12.3".
  char time[32];
  std::snprintf(time, sizeof time, "%.1f", seconds);
  out << " in " << time << " s\n";
  if (result.conversion.lost_count() > 0) {
    out << "  " << result.conversion.lost_count() << " characters outside Windows-1252 became \"?\" ("
        << result.conversion.lost().size() << " different):\n";
    // At most 15 lost characters are listed, each report line indented by four spaces.
    std::string lines = result.conversion.Report(15);
    size_t start = 0;
    while (start < lines.size()) {
      const size_t end = lines.find('\n', start);
      out << "    " << lines.substr(start, end - start) << "\n";
      // A last line without "\n" makes find return npos, which ends the loop after that line is
      // printed.
      start = end == std::string::npos ? lines.size() : end + 1;
    }
  }
  if (result.conversion.substituted_count() > 0) {
    // Only the most frequent substitution is shown, as the first line of a one-line report.
    const std::string mostFrequent = result.conversion.SubstitutionReport(1);
    out << "  " << result.conversion.substituted_count()
        << " characters outside Windows-1252 were spelled with other letters ("
        << result.conversion.substituted().size() << " different, most often "
        << mostFrequent.substr(0, mostFrequent.find('\n')) << ")\n";
  }
  if (result.counts.unreadable > 0) {
    out << "  " << result.counts.unreadable << " entries dropped: a word without any letter left\n";
  }
  for (const std::string& warning : result.warnings) out << "  note: " << warning << "\n";
  if (!result.error.empty()) out << "  FAILED: " << result.error << "\n";
}

// The stream is captured by reference, so it must outlive the returned callback.
StageProgress TerminalProgress(std::ostream& out) {
  struct State {
    std::string stage;
    int percent = -1;
    bool lineOpen = false;  // a percentage line waits for its end
  };
  auto state = std::make_shared<State>();
  return [&out, state](const std::string& stage, int percent) {
    // A repeated stage and percentage prints nothing, so callers may report as often as they like.
    if (stage == state->stage && percent == state->percent) return;
    // An unfinished percentage line is ended before a new stage or a message without percentage,
    // e.g. "read" at 40% followed by "write" at 0% gives two lines.
    if (state->lineOpen && (percent < 0 || stage != state->stage)) out << "\n";
    state->lineOpen = false;
    if (percent < 0) {
      out << "  " << stage << " ...\n";
    } else {
      // "\r" returns to the line start, so each new percentage overwrites the last; reaching 100
      // ends the line.
      out << "\r  " << stage << " " << percent << "%";
      state->lineOpen = percent < 100;
      if (percent == 100) out << "\n";
    }
    out.flush();
    state->stage = stage;
    state->percent = percent;
  };
}

}  // namespace rure::dictbuild
