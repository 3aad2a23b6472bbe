// Pieces shared by the side-by-side benchmarks: sizes from environment
// variables, a work directory removed at the end, failure reporting, the
// records-per-second counter, and a small SQLite connection wrapper.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace bench {

// The value of the environment variable `name` when it holds a positive
// number, else `fallback`.
int64_t SizeFromEnvironment(const char* name, int64_t fallback);

// A directory "<prefix>.<pid>" below $TMPDIR (else /tmp), made on first use
// and removed with its files when the program ends.
const std::filesystem::path& WorkDirectory(const char* prefix);

// Marks the benchmark as failed (the program then exits with 1).
void Fail(benchmark::State& state, const std::string& message);

// Sets the counter `name` to `per_iteration` items per second of real time.
void CountRate(benchmark::State& state, const char* name, int64_t per_iteration);

// One SQLite connection. The first failure is kept in error(); later calls
// do nothing once one has failed.
class Database {
 public:
  explicit Database(const std::filesystem::path& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void Exec(const char* sql);
  // A prepared statement (the caller finalizes it), or null after a failure.
  sqlite3_stmt* Prepare(const char* sql);
  void Note(const std::string& what);
  const std::string& error() const { return error_; }

 private:
  sqlite3* db_ = nullptr;
  std::string error_;
};

// The benchmark program's main: runs the benchmarks selected on the command
// line; 1 when one of them failed, 2 for unknown options.
int RunBenchmarks(int argc, char** argv);

}  // namespace bench
