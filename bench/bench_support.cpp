/*
 * Implements the helpers declared in bench_support.h. The work directory lives in a function-local
 * static, so it is removed when the program exits. Fail sets a flag private to this file, and
 * RunBenchmarks turns that flag into the exit status once every benchmark has run. Database keeps
 * only the first SQLite error it sees, and Exec and Prepare do nothing after that, so a chain of
 * calls can be checked once at its end.
 */
#include "bench/bench_support.h"

#include <unistd.h>

#include <cstdlib>

namespace bench {

namespace fs = std::filesystem;

namespace {

// Set only by Fail and read only by RunBenchmarks.
bool g_failed = false;

struct Directory {
  fs::path path;
  explicit Directory(const char* prefix) {
    const char* tmp = std::getenv("TMPDIR");
    // The process id in the name keeps two runs at the same time apart.
    path = fs::path(tmp && *tmp ? tmp : "/tmp") /
           (std::string(prefix) + "." + std::to_string(getpid()));
    fs::create_directories(path);
  }
  ~Directory() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

}  // namespace

int64_t SizeFromEnvironment(const char* name, int64_t fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  // atoll reads a leading number ("12abc" gives 12) and yields 0 for text without one, which then
  // falls back like a negative value.
  long long value = std::atoll(text);
  return value > 0 ? value : fallback;
}

const fs::path& WorkDirectory(const char* prefix) {
  // Only the first caller's prefix counts; later calls get the same path whatever they pass.
  static Directory directory(prefix);
  return directory.path;
}

void Fail(benchmark::State& state, const std::string& message) {
  g_failed = true;
  state.SkipWithError(message.c_str());
}

void CountRate(benchmark::State& state, const char* name, int64_t per_iteration) {
  state.counters[name] = benchmark::Counter(
      static_cast<double>(per_iteration) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

Database::Database(const fs::path& path) {
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) Note("open");
}

Database::~Database() { sqlite3_close(db_); }

void Database::Exec(const char* sql) {
  if (error_.empty() && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    Note(sql);
  }
}

sqlite3_stmt* Database::Prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (error_.empty() && sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
    Note(sql);
  }
  return statement;
}

void Database::Note(const std::string& what) {
  // Keeping the first message means later failures on the same connection cannot overwrite the
  // cause.
  if (error_.empty()) error_ = what + ": " + sqlite3_errmsg(db_);
}

int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Unknown options stop the program before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return g_failed ? 1 : 0;
}

}  // namespace bench
