// The expression language next to SQLite's expressions, evaluated once per
// record over the same rows (NAME C 20, AGE N 3, BORN D, PRICE N 10.2):
//   predicate  UPPER(NAME) = "SMITH" .AND. AGE > 30
//              (engine: qm_Compile once, then qm_EvalBool + qm_Skip over the
//              table; SQLite: SELECT upper(name) = 'SMITH' AND age > 30)
//   key        DTOS(BORN) + STR(PRICE, 10, 2)
//              (engine: qm_Eval + qm_Skip; SQLite:
//              SELECT strftime('%Y%m%d', born) || printf('%10.2f', price))
// Each reports records per second in the counter "records_per_s", and
// fails when a result differs from the values the rows were made from.
// QRD_BENCH_RECORDS (default 1,000,000) changes the size; files go to
// $TMPDIR (else /tmp) and are removed at the end.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/qrd60.h"

namespace {

namespace fs = std::filesystem;

using bench::Database;
using bench::Fail;

// Read once; every count check below compares against this same cached value.
int64_t RecordCount() {
  static const int64_t count = bench::SizeFromEnvironment("QRD_BENCH_RECORDS", 1000000);
  return count;
}

const fs::path& WorkDirectory() { return bench::WorkDirectory("qrd_expr_bench"); }

const char kPredicate[] = "UPPER(NAME) = \"SMITH\" .AND. AGE > 30";
const char kKey[] = "DTOS(BORN) + STR(PRICE, 10, 2)";
const char kSqlPredicate[] = "SELECT upper(name) = 'SMITH' AND age > 30 FROM bench";
// The SQL query builds the same text that ExpectedKey builds with snprintf. The dashed dates
// stored by BuildSqlite are what strftime reads.
const char kSqlKey[] =
    "SELECT strftime('%Y%m%d', born) || printf('%10.2f', price) FROM bench";
// Width of every key: eight digits of the date and ten of the price.
constexpr int kKeyLength = 18;
// How many leading records have their key compared with the expected text.
constexpr int64_t kCheckedKeys = 1000;

// Names in several spellings; none but the Smiths starts with "SMITH", so
// the engine's prefix comparison of "=" and SQLite's equality agree.
const char* const kNames[] = {"Smith", "Jones", "SMITH", "Miller", "smith", "Schmidt", "Meyer"};

// The values of record i (0-based), the same for both stores.
struct Row {
  const char* name;
  int age;
  int year, month, day;
  double price;
};

Row MakeRow(int64_t i) {
  Row row;
  // Picks the name with (i*3 + i/7) % 7. For example, i=0 gives 0 ("Smith"), i=1 gives 3
  // ("Miller") and i=7 gives 22 % 7 = 1 ("Jones").
  row.name = kNames[(i * 3 + i / 7) % 7];
  // Ages run from 18 to 78, so "%3d" always fits three characters. i=13 is the first record with
  // age 31.
  row.age = 18 + static_cast<int>(i % 61);
  row.year = 1950 + static_cast<int>(i % 70);
  row.month = 1 + static_cast<int>(i % 12);
  // Capping days at 28 makes every year, month and day combination a real date for both stores.
  row.day = 1 + static_cast<int>(i % 28);
  // Prices run from 0.00 to 99999.99, so "%10.2f" never grows past ten characters. For example,
  // i=12345 gives 123.45.
  row.price = static_cast<double>(i % 10000000) / 100.0;
  return row;
}

bool MatchesPredicate(const Row& row) {
  std::string upper(row.name);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper == "SMITH" && row.age > 30;
}

int64_t ExpectedMatches() {
  // The lambda runs on the first call only and walks every record once; later calls return the
  // cached count.
  static const int64_t matches = [] {
    int64_t count = 0;
    for (int64_t i = 0; i < RecordCount(); ++i) count += MatchesPredicate(MakeRow(i));
    return count;
  }();
  return matches;
}

std::string ExpectedKey(int64_t i) {
  const Row row = MakeRow(i);
  char key[64];
  // For i=0 the key is "19500101" followed by "0.00" padded to ten characters, 18 characters in
  // all.
  std::snprintf(key, sizeof key, "%04d%02d%02d%10.2f", row.year, row.month, row.day, row.price);
  return key;
}

// ---- the table engine ----

const QmFieldDef kFields[] = {
    {"NAME", 'C', 20, 0},
    {"AGE", 'N', 3, 0},
    {"BORN", 'D', 8, 0},
    {"PRICE", 'N', 10, 2},
};
// Must equal the number of entries in kFields, because offsets are sized and filled by it.
constexpr int kFieldCount = 4;

fs::path DbfPath() { return WorkDirectory() / "PEOPLE.DBF"; }

bool g_dbf_ready = false;

// Copies at most `width` bytes and pads the rest with spaces. The field must lie inside `record`.
void PutText(std::vector<char>& record, int offset, int width, const char* text) {
  size_t length = std::min(std::strlen(text), static_cast<size_t>(width));
  std::memcpy(&record[offset], text, length);
  std::memset(&record[offset + length], ' ', static_cast<size_t>(width) - length);
}

// Creates the table with `count` records; empty text when all went well,
// else the engine's error.
std::string BuildDbf(int64_t count) {
  qm_ErrorLevel(0);
  qm_ClearError();
  int32_t area = qm_Create(DbfPath().c_str(), "PEOPLE", kFieldCount, kFields, QM_NTX);
  if (area < 1) return std::string("qm_Create: ") + qm_ErrorText();
  qm_Select(area);
  int offset[kFieldCount];
  // Subtracting 1 turns each offset the engine reports into an index into `record`.
  for (int f = 0; f < kFieldCount; ++f) offset[f] = qm_FieldOffset(kFields[f].name) - 1;
  std::vector<char> record(static_cast<size_t>(qm_RecSize()));
  // The first byte of a DBF record is its deletion mark. It stays a space because the loop never
  // writes it.
  record[0] = ' ';
  char text[32];
  // Stops at the first engine error; that error is reported after the table is closed.
  for (int64_t i = 0; i < count && qm_ErrorCode() == 0; ++i) {
    const Row row = MakeRow(i);
    // The same buffer is reused for every record. Each field is rewritten in full every time, so
    // no bytes carry over from the previous record.
    qm_AppendBlank();
    PutText(record, offset[0], 20, row.name);
    std::snprintf(text, sizeof text, "%3d", row.age);
    std::memcpy(&record[offset[1]], text, 3);
    std::snprintf(text, sizeof text, "%04d%02d%02d", row.year, row.month, row.day);
    std::memcpy(&record[offset[2]], text, 8);
    std::snprintf(text, sizeof text, "%10.2f", row.price);
    std::memcpy(&record[offset[3]], text, 10);
    qm_PutRecord(record.data());
  }
  qm_Commit();
  // The count is read before closing, so an append that came up short is reported even when no
  // error code was set.
  const int32_t stored = qm_RecCount();
  qm_Close();
  if (qm_ErrorCode() != 0) return std::string("append: ") + qm_ErrorText();
  if (stored != count) return "append: " + std::to_string(stored) + " records stored";
  return {};
}

// Opens the table (building it on first use); returns the area, or 0 after
// reporting a failure.
int32_t OpenDbf(benchmark::State& state) {
  // Both engine benchmarks share this flag, so the table is built once per process and reused.
  if (!g_dbf_ready) {
    std::string error = BuildDbf(RecordCount());
    if (!error.empty()) {
      Fail(state, error);
      return 0;
    }
    g_dbf_ready = true;
  }
  qm_ClearError();
  int32_t area = qm_UseEx(DbfPath().c_str(), "PEOPLE", QM_EXCLUSIVE, QM_NTX, 0);
  if (area < 1) {
    Fail(state, std::string("qm_UseEx: ") + qm_ErrorText());
    return 0;
  }
  qm_Select(area);
  return area;
}

// Compiles `text` on the open table, or reports the failure.
QmExpression* CompileOrFail(benchmark::State& state, const char* text) {
  QmExpression* expression = qm_Compile(text);
  if (!expression) Fail(state, std::string("qm_Compile: ") + qm_ErrorText());
  return expression;
}

// Opens the table, compiles the predicate once, and then scans every record in each iteration. The
// expression is freed and the table closed on every path after a successful open.
void BM_QrdPredicate(benchmark::State& state) {
  if (!OpenDbf(state)) return;
  QmExpression* predicate = CompileOrFail(state, kPredicate);
  if (!predicate) {
    qm_Close();
    return;
  }
  for (auto _ : state) {
    int64_t seen = 0;
    int64_t matches = 0;
    bool failed = false;
    for (qm_GoTop(); !qm_Eof(); qm_Skip(1)) {
      // A negative result is an evaluation error; otherwise the result is 0 or 1 and is added
      // straight to the match count.
      int32_t result = qm_EvalBool(predicate);
      if (result < 0) {
        failed = true;
        break;
      }
      matches += result;
      ++seen;
    }
    // The error code is checked too, because a failing skip ends the loop without EvalBool
    // returning a negative value.
    if (failed || qm_ErrorCode() != 0) {
      Fail(state, std::string("qm_EvalBool: ") + qm_ErrorText());
      break;
    }
    if (seen != RecordCount() || matches != ExpectedMatches()) {
      Fail(state, "predicate held for " + std::to_string(matches) + " of " +
                      std::to_string(seen) + " records, expected " +
                      std::to_string(ExpectedMatches()));
      break;
    }
  }
  qm_FreeCompiled(predicate);
  qm_Close();
  // The counter is records times iterations per second of real time. For example, three passes
  // over 1,000,000 records in 1.5 s give 2,000,000.
  bench::CountRate(state, "records_per_s", RecordCount());
}

// Compares the keys of the leading records with the expected text; empty
// text when they agree.
std::string CheckDbfKeys(QmExpression* key) {
  char buffer[64];
  int64_t i = 0;
  // Only the leading records get a full text check; the timed scan checks every key by its length
  // alone.
  for (qm_GoTop(); !qm_Eof() && i < kCheckedKeys; qm_Skip(1), ++i) {
    int32_t length = qm_Eval(key, buffer, sizeof buffer, nullptr);
    if (length < 0) return std::string("qm_Eval: ") + qm_ErrorText();
    if (buffer != ExpectedKey(i)) {
      // The message uses i + 1 so it gives the 1-based record number.
      return "key of record " + std::to_string(i + 1) + " is \"" + buffer + "\", expected \"" +
             ExpectedKey(i) + "\"";
    }
  }
  return {};
}

void BM_QrdKey(benchmark::State& state) {
  if (!OpenDbf(state)) return;
  QmExpression* key = CompileOrFail(state, kKey);
  if (!key) {
    qm_Close();
    return;
  }
  // This runs before the timed loop, so the check does not count toward the measured time.
  std::string error = CheckDbfKeys(key);
  if (!error.empty()) Fail(state, error);
  char buffer[64];
  for (auto _ : state) {
    // After a failed check the loop leaves at its first pass.
    if (!error.empty()) break;
    int64_t seen = 0;
    int64_t total_length = 0;
    for (qm_GoTop(); !qm_Eof(); qm_Skip(1)) {
      int32_t length = qm_Eval(key, buffer, sizeof buffer, nullptr);
      // A negative length ends the scan early; the error code or the count check below then
      // reports it.
      if (length < 0) break;
      // Keeps the compiler from dropping the evaluation whose output is never read.
      benchmark::DoNotOptimize(buffer);
      total_length += length;
      ++seen;
    }
    if (qm_ErrorCode() != 0) {
      Fail(state, std::string("qm_Eval: ") + qm_ErrorText());
      break;
    }
    // Every key is 18 bytes, so 1,000,000 records must come to exactly 18,000,000 bytes.
    if (seen != RecordCount() || total_length != kKeyLength * RecordCount()) {
      Fail(state, "keys of " + std::to_string(seen) + " records came to " +
                      std::to_string(total_length) + " bytes");
      break;
    }
  }
  qm_FreeCompiled(key);
  qm_Close();
  bench::CountRate(state, "records_per_s", RecordCount());
}

// ---- SQLite ----

fs::path SqlitePath() { return WorkDirectory() / "people.sqlite"; }

bool g_sqlite_ready = false;

std::string BuildSqlite(int64_t count) {
  std::error_code ignored;
  // Each process starts from an empty file rather than appending to an old one.
  fs::remove(SqlitePath(), ignored);
  Database db(SqlitePath());
  db.Exec("CREATE TABLE bench (name TEXT, age INTEGER, born TEXT, price REAL)");
  // All inserts share one transaction, which is committed once at the end.
  db.Exec("BEGIN");
  sqlite3_stmt* insert = db.Prepare("INSERT INTO bench VALUES (?, ?, ?, ?)");
  char born[16];
  for (int64_t i = 0; i < count && db.error().empty(); ++i) {
    const Row row = MakeRow(i);
    std::snprintf(born, sizeof born, "%04d-%02d-%02d", row.year, row.month, row.day);
    // SQLITE_STATIC binds without copying. row.name points into kNames, and born is not rewritten
    // until after this row's step and reset.
    sqlite3_bind_text(insert, 1, row.name, -1, SQLITE_STATIC);
    sqlite3_bind_int(insert, 2, row.age);
    sqlite3_bind_text(insert, 3, born, -1, SQLITE_STATIC);
    sqlite3_bind_double(insert, 4, row.price);
    if (sqlite3_step(insert) != SQLITE_DONE) db.Note("insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  // Once an error is noted, Exec does nothing, so a failed build is never committed and the first
  // failure is returned.
  db.Exec("COMMIT");
  return db.error();
}

bool EnsureSqlite(benchmark::State& state) {
  if (g_sqlite_ready) return true;
  std::string error = BuildSqlite(RecordCount());
  if (!error.empty()) {
    Fail(state, error);
    return false;
  }
  g_sqlite_ready = true;
  return true;
}

void BM_SqlitePredicate(benchmark::State& state) {
  if (!EnsureSqlite(state)) return;
  // Each SQLite benchmark opens its own connection, which closes when the function returns.
  Database db(SqlitePath());
  sqlite3_stmt* scan = db.Prepare(kSqlPredicate);
  // Fail returns void, so this both reports the failure and leaves the function.
  if (!scan) return Fail(state, db.error());
  for (auto _ : state) {
    int64_t seen = 0;
    int64_t matches = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      // Column 0 holds the 0 or 1 result of the comparison.
      matches += sqlite3_column_int(scan, 0);
      ++seen;
    }
    // The reset rewinds the statement so the next iteration scans from the first row again.
    sqlite3_reset(scan);
    if (seen != RecordCount() || matches != ExpectedMatches()) {
      Fail(state, "predicate held for " + std::to_string(matches) + " of " +
                      std::to_string(seen) + " rows, expected " +
                      std::to_string(ExpectedMatches()));
      break;
    }
  }
  sqlite3_finalize(scan);
  bench::CountRate(state, "records_per_s", RecordCount());
}

std::string CheckSqliteKeys(sqlite3_stmt* scan) {
  std::string error;
  // Steps the same statement the timed loop uses. The reset below makes timing start from the
  // first row.
  for (int64_t i = 0; i < kCheckedKeys && error.empty(); ++i) {
    if (sqlite3_step(scan) != SQLITE_ROW) break;
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(scan, 0));
    // A null key, which a NULL expression result would give, also counts as a mismatch.
    if (!key || key != ExpectedKey(i)) {
      error = "key of row " + std::to_string(i + 1) + " is \"" + (key ? key : "NULL") +
              "\", expected \"" + ExpectedKey(i) + "\"";
    }
  }
  sqlite3_reset(scan);
  return error;
}

void BM_SqliteKey(benchmark::State& state) {
  if (!EnsureSqlite(state)) return;
  Database db(SqlitePath());
  sqlite3_stmt* scan = db.Prepare(kSqlKey);
  if (!scan) return Fail(state, db.error());
  std::string error = CheckSqliteKeys(scan);
  if (!error.empty()) Fail(state, error);
  for (auto _ : state) {
    if (!error.empty()) break;
    int64_t seen = 0;
    int64_t total_length = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_text(scan, 0));
      // Called after sqlite3_column_text, so this is the length of the key text.
      total_length += sqlite3_column_bytes(scan, 0);
      ++seen;
    }
    sqlite3_reset(scan);
    if (seen != RecordCount() || total_length != kKeyLength * RecordCount()) {
      Fail(state, "keys of " + std::to_string(seen) + " rows came to " +
                      std::to_string(total_length) + " bytes");
      break;
    }
  }
  sqlite3_finalize(scan);
  bench::CountRate(state, "records_per_s", RecordCount());
}

// Each benchmark runs a fixed three iterations. Real time is used, so the rate counters are per
// wall-clock second.
BENCHMARK(BM_QrdPredicate)->Name("qrd/predicate")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqlitePredicate)->Name("sqlite/predicate")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QrdKey)->Name("qrd/key")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteKey)->Name("sqlite/key")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Exits with 1 if any benchmark failed and 2 for unknown options.
int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
