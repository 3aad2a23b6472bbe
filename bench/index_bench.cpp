// NTX orders next to SQLite indexes on a table keyed by CODE C 20 (unique
// codes in no particular order, plus a number column):
//   build  create the index over all records (engine: qm_IndexCreate on
//          CODE; SQLite: CREATE INDEX ON bench(code)); reports keys per
//          second in "keys_per_s";
//   seek   find records by random existing codes (engine: qm_Seek, then
//          qm_RecNo; SQLite: a prepared SELECT rowid ... WHERE code = ?);
//          reports "seeks_per_s";
//   skip   visit every record in key order (engine: qm_GoTop, qm_Skip(1),
//          qm_RecNo, where each skip loads its record; SQLite: SELECT
//          rowid, num ... ORDER BY code through the index, which fetches
//          each row as well); reports "records_per_s".
// Each fails when a record is missed or the order is wrong at its ends.
// QRD_BENCH_RECORDS (default 1,000,000) and QRD_BENCH_LOOKUPS (default
// 100,000) change the sizes; files go to $TMPDIR (else /tmp) and are removed
// at the end.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/qrd60.h"

namespace {

namespace fs = std::filesystem;

using bench::Database;
using bench::Fail;

int64_t RecordCount() {
  static const int64_t count = bench::SizeFromEnvironment("QRD_BENCH_RECORDS", 1000000);
  return count;
}

int64_t LookupCount() {
  static const int64_t count = bench::SizeFromEnvironment("QRD_BENCH_LOOKUPS", 100000);
  return count;
}

const fs::path& WorkDirectory() { return bench::WorkDirectory("qrd_index_bench"); }

constexpr int kCodeLength = 20;

// The code of record i (0-based): three letters, a dash and sixteen hex
// digits of a one-to-one mix of i, so codes are unique and their order has
// nothing to do with the record order.
std::string MakeCode(int64_t i) {
  uint64_t x = static_cast<uint64_t>(i) + 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  char code[kCodeLength + 1];
  std::snprintf(code, sizeof code, "%c%c%c-%016llX", 'A' + static_cast<int>(x % 26),
                'A' + static_cast<int>(x / 26 % 26), 'A' + static_cast<int>(x / 676 % 26),
                static_cast<unsigned long long>(x));
  return code;
}

// The 1-based record numbers holding the lowest and the highest code.
struct CodeEnds {
  int64_t first = 0;
  int64_t last = 0;
};

const CodeEnds& ExpectedEnds() {
  static const CodeEnds ends = [] {
    CodeEnds found;
    std::string lowest, highest;
    for (int64_t i = 0; i < RecordCount(); ++i) {
      std::string code = MakeCode(i);
      if (i == 0 || code < lowest) lowest = code, found.first = i + 1;
      if (i == 0 || code > highest) highest = code, found.last = i + 1;
    }
    return found;
  }();
  return ends;
}

// The records to look up, the same random choice for both stores.
struct Lookup {
  std::string code;
  int64_t recno;
};

const std::vector<Lookup>& Lookups() {
  static const std::vector<Lookup> lookups = [] {
    std::vector<Lookup> chosen;
    std::mt19937 random(12345);
    std::uniform_int_distribution<int64_t> index(0, RecordCount() - 1);
    for (int64_t n = 0; n < LookupCount(); ++n) {
      int64_t i = index(random);
      chosen.push_back({MakeCode(i), i + 1});
    }
    return chosen;
  }();
  return lookups;
}

// ---- the table engine ----

const QmFieldDef kFields[] = {
    {"CODE", 'C', kCodeLength, 0},
    {"NUM", 'N', 10, 0},
};

fs::path DbfPath() { return WorkDirectory() / "CODES.DBF"; }
fs::path NtxPath() { return WorkDirectory() / "CODES.NTX"; }

bool g_dbf_ready = false;
bool g_ntx_ready = false;

// Creates the table with `count` records; empty text when all went well,
// else the engine's error.
std::string BuildDbf(int64_t count) {
  qm_ErrorLevel(0);
  qm_ClearError();
  int32_t area = qm_Create(DbfPath().c_str(), "CODES", 2, kFields, QM_NTX);
  if (area < 1) return std::string("qm_Create: ") + qm_ErrorText();
  qm_Select(area);
  const int code_offset = qm_FieldOffset("CODE") - 1;
  const int num_offset = qm_FieldOffset("NUM") - 1;
  std::vector<char> record(static_cast<size_t>(qm_RecSize()));
  record[0] = ' ';
  char num[24];
  for (int64_t i = 0; i < count && qm_ErrorCode() == 0; ++i) {
    qm_AppendBlank();
    std::memcpy(&record[code_offset], MakeCode(i).data(), kCodeLength);
    std::snprintf(num, sizeof num, "%10lld", static_cast<long long>(i));
    std::memcpy(&record[num_offset], num, 10);
    qm_PutRecord(record.data());
  }
  qm_Commit();
  const int32_t stored = qm_RecCount();
  qm_Close();
  if (qm_ErrorCode() != 0) return std::string("append: ") + qm_ErrorText();
  if (stored != count) return "append: " + std::to_string(stored) + " records stored";
  return {};
}

// Opens the table (building it on first use); returns the area, or 0 after
// reporting a failure.
int32_t OpenDbf(benchmark::State& state) {
  if (!g_dbf_ready) {
    std::string error = BuildDbf(RecordCount());
    if (!error.empty()) {
      Fail(state, error);
      return 0;
    }
    g_dbf_ready = true;
  }
  qm_ClearError();
  int32_t area = qm_UseEx(DbfPath().c_str(), "CODES", QM_EXCLUSIVE, QM_NTX, 0);
  if (area < 1) {
    Fail(state, std::string("qm_UseEx: ") + qm_ErrorText());
    return 0;
  }
  qm_Select(area);
  return area;
}

bool CreateOrder(benchmark::State& state) {
  if (qm_IndexCreate(NtxPath().c_str(), "CODE", nullptr, 0, 0) < 1) {
    Fail(state, std::string("qm_IndexCreate: ") + qm_ErrorText());
    return false;
  }
  return true;
}

// Opens the table in CODE order, building the index when the build
// benchmark did not run; false after reporting a failure (table closed).
bool OpenInCodeOrder(benchmark::State& state) {
  if (!OpenDbf(state)) return false;
  const bool ready = g_ntx_ready ? qm_IndexOpen(NtxPath().c_str()) > 0 : CreateOrder(state);
  if (!ready) {
    if (g_ntx_ready) Fail(state, std::string("qm_IndexOpen: ") + qm_ErrorText());
    qm_Close();
    return false;
  }
  g_ntx_ready = true;
  return true;
}

void BM_QrdBuild(benchmark::State& state) {
  if (!OpenDbf(state)) return;
  bool built = true;
  for (auto _ : state) {
    built = CreateOrder(state);
    if (!built) break;
    state.PauseTiming();
    qm_IndexClose(0);
    state.ResumeTiming();
  }
  const int32_t records = qm_RecCount();
  qm_Close();
  if (records != RecordCount()) {
    Fail(state, "table holds " + std::to_string(records) + " records");
    built = false;
  }
  g_ntx_ready = built;
  bench::CountRate(state, "keys_per_s", RecordCount());
}

void BM_QrdSeek(benchmark::State& state) {
  const std::vector<Lookup>& lookups = Lookups();
  if (!OpenInCodeOrder(state)) return;
  for (auto _ : state) {
    int64_t found = 0;
    for (const Lookup& lookup : lookups) {
      if (qm_Seek(lookup.code.c_str()) == 1 && qm_RecNo() == lookup.recno) ++found;
    }
    if (found != LookupCount()) {
      Fail(state, "seek found " + std::to_string(found) + " of " + std::to_string(LookupCount()) +
                      " records: " + qm_ErrorText());
      break;
    }
  }
  qm_Close();
  bench::CountRate(state, "seeks_per_s", LookupCount());
}

void BM_QrdSkip(benchmark::State& state) {
  const CodeEnds& ends = ExpectedEnds();
  if (!OpenInCodeOrder(state)) return;
  for (auto _ : state) {
    int64_t seen = 0;
    int64_t first = 0;
    int64_t last = 0;
    for (qm_GoTop(); !qm_Eof(); qm_Skip(1)) {
      last = qm_RecNo();
      if (seen++ == 0) first = last;
    }
    if (seen != RecordCount() || first != ends.first || last != ends.last ||
        qm_ErrorCode() != 0) {
      Fail(state, "key order visited " + std::to_string(seen) + " records from " +
                      std::to_string(first) + " to " + std::to_string(last) + " " +
                      qm_ErrorText());
      break;
    }
  }
  qm_Close();
  bench::CountRate(state, "records_per_s", RecordCount());
}

// ---- SQLite ----

fs::path SqlitePath() { return WorkDirectory() / "codes.sqlite"; }

bool g_sqlite_ready = false;
bool g_sqlite_index_ready = false;

const char kCreateIndex[] = "CREATE INDEX bench_code ON bench(code)";
const char kSeek[] = "SELECT rowid FROM bench WHERE code = ?";
const char kScan[] = "SELECT rowid, num FROM bench ORDER BY code";

std::string BuildSqlite(int64_t count) {
  std::error_code ignored;
  fs::remove(SqlitePath(), ignored);
  Database db(SqlitePath());
  db.Exec("CREATE TABLE bench (code TEXT, num INTEGER)");
  db.Exec("BEGIN");
  sqlite3_stmt* insert = db.Prepare("INSERT INTO bench VALUES (?, ?)");
  for (int64_t i = 0; i < count && db.error().empty(); ++i) {
    const std::string code = MakeCode(i);
    sqlite3_bind_text(insert, 1, code.data(), kCodeLength, SQLITE_STATIC);
    sqlite3_bind_int64(insert, 2, i);
    if (sqlite3_step(insert) != SQLITE_DONE) db.Note("insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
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

// Makes sure the statement walks the index instead of scanning or sorting
// the table; empty text when it does.
std::string CheckUsesIndex(Database& db, const char* sql) {
  std::string plan_sql = std::string("EXPLAIN QUERY PLAN ") + sql;
  sqlite3_stmt* plan = db.Prepare(plan_sql.c_str());
  if (!plan) return db.error();
  std::string plan_text;
  while (sqlite3_step(plan) == SQLITE_ROW) {
    const unsigned char* detail = sqlite3_column_text(plan, 3);
    if (detail) plan_text += reinterpret_cast<const char*>(detail) + std::string("; ");
  }
  sqlite3_finalize(plan);
  if (plan_text.find("INDEX bench_code") == std::string::npos ||
      plan_text.find("TEMP B-TREE") != std::string::npos) {
    return std::string(sql) + " does not walk the index: " + plan_text;
  }
  return {};
}

// Makes the index when the build benchmark did not run; the error text is
// empty when all went well.
std::string EnsureSqliteIndex(Database& db) {
  if (!g_sqlite_index_ready) {
    db.Exec(kCreateIndex);
    if (db.error().empty()) g_sqlite_index_ready = true;
  }
  return db.error();
}

void BM_SqliteBuild(benchmark::State& state) {
  if (!EnsureSqlite(state)) return;
  Database db(SqlitePath());
  for (auto _ : state) {
    state.PauseTiming();
    db.Exec("DROP INDEX IF EXISTS bench_code");
    state.ResumeTiming();
    db.Exec(kCreateIndex);
    if (!db.error().empty()) break;
  }
  if (!db.error().empty()) return Fail(state, db.error());
  g_sqlite_index_ready = true;
  bench::CountRate(state, "keys_per_s", RecordCount());
}

void BM_SqliteSeek(benchmark::State& state) {
  const std::vector<Lookup>& lookups = Lookups();
  if (!EnsureSqlite(state)) return;
  Database db(SqlitePath());
  std::string error = EnsureSqliteIndex(db);
  if (error.empty()) error = CheckUsesIndex(db, kSeek);
  if (!error.empty()) return Fail(state, error);
  sqlite3_stmt* seek = db.Prepare(kSeek);
  if (!seek) return Fail(state, db.error());
  for (auto _ : state) {
    int64_t found = 0;
    for (const Lookup& lookup : lookups) {
      sqlite3_bind_text(seek, 1, lookup.code.data(), kCodeLength, SQLITE_STATIC);
      if (sqlite3_step(seek) == SQLITE_ROW && sqlite3_column_int64(seek, 0) == lookup.recno) {
        ++found;
      }
      sqlite3_reset(seek);
    }
    if (found != LookupCount()) {
      Fail(state, "seek found " + std::to_string(found) + " of " + std::to_string(LookupCount()) +
                      " rows");
      break;
    }
  }
  sqlite3_finalize(seek);
  bench::CountRate(state, "seeks_per_s", LookupCount());
}

void BM_SqliteSkip(benchmark::State& state) {
  const CodeEnds& ends = ExpectedEnds();
  if (!EnsureSqlite(state)) return;
  Database db(SqlitePath());
  std::string error = EnsureSqliteIndex(db);
  if (error.empty()) error = CheckUsesIndex(db, kScan);
  if (!error.empty()) return Fail(state, error);
  sqlite3_stmt* scan = db.Prepare(kScan);
  if (!scan) return Fail(state, db.error());
  for (auto _ : state) {
    int64_t seen = 0;
    int64_t first = 0;
    int64_t last = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      last = sqlite3_column_int64(scan, 0);
      benchmark::DoNotOptimize(sqlite3_column_int64(scan, 1));
      if (seen++ == 0) first = last;
    }
    sqlite3_reset(scan);
    if (seen != RecordCount() || first != ends.first || last != ends.last) {
      Fail(state, "index order visited " + std::to_string(seen) + " rows from " +
                      std::to_string(first) + " to " + std::to_string(last));
      break;
    }
  }
  sqlite3_finalize(scan);
  bench::CountRate(state, "records_per_s", RecordCount());
}

// Builds run once (each indexes the whole table); seeks and skips repeat a
// few times.
BENCHMARK(BM_QrdBuild)->Name("qrd/build")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteBuild)->Name("sqlite/build")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QrdSeek)->Name("qrd/seek")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteSeek)->Name("sqlite/seek")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QrdSkip)->Name("qrd/skip")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteSkip)->Name("sqlite/skip")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
