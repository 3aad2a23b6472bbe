// Full lookups in an installed dictionary, one at a time, as the main window
// runs them on Enter (StartLookup: seek, read the entries under the key,
// merge them into rows, back off to a shorter key when nothing is found).
// Each lookup is timed on its own; the program prints the median and the
// 99th percentile per lookup for the words found, the misses and both.
//
// Usage: lookup_bench WORDS MISSES [SECTION]
//   WORDS, MISSES  files of UTF-8 words, one per line
//   SECTION        the dictionary's registry section (default: as the
//                  program chooses)
// The dictionary is found through the registry store ($RUREREDADED_REGISTRY)
// like the program finds it. Every word is looked up once untimed first, so
// the numbers are those of a warm file cache. Output: one JSON object.
// run_lookup_bench.sh builds the dictionary, draws the words and puts these
// numbers next to grep and dictd.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/dictionary_choice.h"
#include "app/lookup/lookup_session.h"
#include "app/lookup/start_lookup.h"
#include "app/shell/settings/settings.h"
#include "platform/code_page.h"
#include "tables/engine_binding.h"
#include "tables/orrery_error.h"
#include "tables/orrery_table.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> ReadWords(const char* path) {
  std::vector<std::string> words;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) words.push_back(platform::Utf8ToAnsi(line));
  }
  return words;
}

struct Timings {
  std::vector<double> micros;
  long rows = 0;
  long emptyLookups = 0;
};

// Nearest-rank percentile of sorted values.
double Percentile(const std::vector<double>& sorted, double fraction) {
  if (sorted.empty()) return 0;
  size_t rank = static_cast<size_t>(fraction * static_cast<double>(sorted.size()) + 0.999999);
  rank = std::clamp<size_t>(rank, 1, sorted.size());
  return sorted[rank - 1];
}

void PrintSummary(const char* name, std::vector<double> micros, const char* after) {
  std::sort(micros.begin(), micros.end());
  double sum = 0;
  for (double m : micros) sum += m;
  std::printf("  \"%s\": {\"count\": %zu, \"p50_us\": %.1f, \"p99_us\": %.1f, \"mean_us\": %.1f}%s\n",
              name, micros.size(), Percentile(micros, 0.50), Percentile(micros, 0.99),
              micros.empty() ? 0.0 : sum / static_cast<double>(micros.size()), after);
}

Timings LookUp(rure::lookup::LookupSession& session, const std::vector<std::string>& words,
               bool timed) {
  Timings timings;
  for (const std::string& word : words) {
    session.editText = word;
    const auto start = Clock::now();
    rure::lookup::StartLookup(session);
    const auto stop = Clock::now();
    if (!timed) continue;
    timings.micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    timings.rows += session.results.Count();
    if (session.results.Empty()) ++timings.emptyLookups;
  }
  return timings;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: lookup_bench WORDS MISSES [SECTION]\n";
    return 2;
  }
  const std::vector<std::string> words = ReadWords(argv[1]);
  const std::vector<std::string> misses = ReadWords(argv[2]);
  if (words.empty()) {
    std::cerr << "lookup_bench: no words in " << argv[1] << "\n";
    return 2;
  }
  if (!orrery::BindEngineStrictly()) return 2;
  orrery::Engine().qm_ErrorLevel(0);

  try {
    const rure::shell::Settings settings = rure::shell::ReadSettings();
    orrery::TOrreryTable dictionary("Woerterbuch");
    const std::optional<std::string> section =
        argc == 4 ? std::optional<std::string>(argv[3]) : std::nullopt;
    const rure::cli::DictionaryChoice choice =
        rure::cli::ChooseDictionary(section, settings.section, settings.cd, dictionary);
    if (!choice.opened) {
      std::cerr << "lookup_bench: no dictionary to look up in "
                << platform::AnsiToUtf8(choice.problem) << "\n";
      return 2;
    }
    rure::lookup::LookupSession session;
    session.dictionary = &dictionary;
    session.textM = choice.state.textM;
    session.textF = choice.state.textF;
    session.kind = choice.kind;

    LookUp(session, words, false);
    LookUp(session, misses, false);
    const Timings found = LookUp(session, words, true);
    const Timings missed = LookUp(session, misses, true);

    std::vector<double> all = found.micros;
    all.insert(all.end(), missed.micros.begin(), missed.micros.end());
    std::printf("{\n  \"dictionary\": \"%s\",\n  \"records\": %d,\n",
                platform::AnsiToUtf8(choice.section).c_str(), dictionary.RecCount());
    std::printf("  \"rows_found\": %ld,\n  \"lookups_without_rows\": %ld,\n",
                found.rows + missed.rows, found.emptyLookups + missed.emptyLookups);
    PrintSummary("words", found.micros, ",");
    PrintSummary("misses", missed.micros, ",");
    PrintSummary("all", all, "");
    std::printf("}\n");
  } catch (const orrery::EOrreryError& error) {
    std::cerr << "lookup_bench: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
