// Queries next to SQLite on a table keyed by NAME C 20: zero-padded numbers
// of a one-to-one mix of the record number, so that a range of names
// selects an exact share of the records scattered over the table.
//   range1, range10, range50  a range condition answered as a query
//          (engine: qm_SetQuery("NAME >= lo .AND. NAME < hi") with an NTX
//          order on NAME, then qm_QueryCount; SQLite: SELECT COUNT(*) ...
//          WHERE name >= ? AND name < ? through an index on name) selecting
//          1 %, 10 % and 50 % of the records;
//   filter a condition no index answers (the last digit of NAME is 7),
//          walked record by record (engine: qm_SetQuery hands it over as the
//          filter, qm_QueryCount walks the visible records; SQLite: the
//          same predicate in a full scan).
// Each reports "records_per_s" (records of the table per second) and fails
// when a count is wrong. QRD_BENCH_RECORDS (default 1,000,000) changes the
// size; files go to $TMPDIR (else /tmp) and are removed at the end.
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

int64_t RecordCount() {
  static const int64_t count = bench::SizeFromEnvironment("QRD_BENCH_RECORDS", 1000000);
  return count;
}

const fs::path& WorkDirectory() { return bench::WorkDirectory("qrd_query_bench"); }

constexpr int kNameLength = 20;

// The number behind record i's name (0-based): a permutation of 0..count-1.
int64_t Mixed(int64_t i) {
  const int64_t n = RecordCount();
  // 1,000,003 is prime and does not divide any count the bench is run with.
  return static_cast<int64_t>((static_cast<unsigned __int128>(i) * 1000003u + 12345u) % n);
}

std::string NameOf(int64_t number) {
  char name[kNameLength + 1];
  std::snprintf(name, sizeof name, "%020lld", static_cast<long long>(number));
  return name;
}

// The share of names a range workload selects, in percent, and its bounds.
struct Range {
  int percent;
  std::string low, high;
  int64_t expected;
};

Range RangeOf(int percent) {
  const int64_t n = RecordCount();
  const int64_t first = n * 3 / 10;
  const int64_t width = n * percent / 100;
  return {percent, NameOf(first), NameOf(first + width), width};
}

// Names whose last digit is 7.
int64_t ExpectedFilterCount() {
  int64_t count = 0;
  for (int64_t i = 0; i < RecordCount(); ++i) count += Mixed(i) % 10 == 7;
  return count;
}

// ---- the table engine ----

const QmFieldDef kFields[] = {{"NAME", 'C', kNameLength, 0}, {"NUM", 'N', 10, 0}};

fs::path DbfPath() { return WorkDirectory() / "NAMES.DBF"; }
fs::path NtxPath() { return WorkDirectory() / "NAMES.NTX"; }

bool g_qrd_ready = false;

std::string BuildDbf() {
  qm_ErrorLevel(0);
  qm_ClearError();
  int32_t area = qm_Create(DbfPath().c_str(), "NAMES", 2, kFields, QM_NTX);
  if (area < 1) return std::string("qm_Create: ") + qm_ErrorText();
  qm_Select(area);
  const int name_offset = qm_FieldOffset("NAME") - 1;
  const int num_offset = qm_FieldOffset("NUM") - 1;
  std::vector<char> record(static_cast<size_t>(qm_RecSize()));
  record[0] = ' ';
  char num[24];
  for (int64_t i = 0; i < RecordCount() && qm_ErrorCode() == 0; ++i) {
    qm_AppendBlank();
    std::memcpy(&record[name_offset], NameOf(Mixed(i)).data(), kNameLength);
    std::snprintf(num, sizeof num, "%10lld", static_cast<long long>(i));
    std::memcpy(&record[num_offset], num, 10);
    qm_PutRecord(record.data());
  }
  qm_Commit();
  if (qm_IndexCreate(NtxPath().c_str(), "NAME", nullptr, 0, 0) < 1) {
    return std::string("qm_IndexCreate: ") + qm_ErrorText();
  }
  const int32_t stored = qm_RecCount();
  qm_Close();
  if (qm_ErrorCode() != 0) return std::string("append: ") + qm_ErrorText();
  if (stored != RecordCount()) return "append: " + std::to_string(stored) + " records stored";
  return {};
}

// Opens the table with its NAME order (building both on first use); false
// after reporting a failure.
bool OpenTable(benchmark::State& state) {
  if (!g_qrd_ready) {
    std::string error = BuildDbf();
    if (!error.empty()) {
      Fail(state, error);
      return false;
    }
    g_qrd_ready = true;
  }
  qm_ClearError();
  int32_t area = qm_UseEx(DbfPath().c_str(), "NAMES", QM_EXCLUSIVE, QM_NTX, 0);
  if (area < 1 || qm_IndexOpen(NtxPath().c_str()) < 1) {
    Fail(state, std::string("open: ") + qm_ErrorText());
    if (area >= 1) qm_Close();
    return false;
  }
  return true;
}

// Sets the condition as the query and counts what it selects.
void RunQuery(benchmark::State& state, const std::string& condition, int64_t expected,
              int32_t expectedLevel) {
  if (!OpenTable(state)) return;
  const int32_t level = qm_TestQuery(condition.c_str());
  if (level != expectedLevel) {
    qm_Close();
    return Fail(state, condition + ": optimisation level " + std::to_string(level));
  }
  for (auto _ : state) {
    if (qm_SetQuery(condition.c_str()) != 1) {
      Fail(state, std::string("qm_SetQuery: ") + qm_ErrorText());
      break;
    }
    const int32_t count = qm_QueryCount();
    if (count != expected) {
      Fail(state, condition + " counted " + std::to_string(count) + " records, not " +
                      std::to_string(expected));
      break;
    }
  }
  qm_Close();
  bench::CountRate(state, "records_per_s", RecordCount());
}

void BM_QrdRange(benchmark::State& state) {
  const Range range = RangeOf(static_cast<int>(state.range(0)));
  RunQuery(state, "NAME >= \"" + range.low + "\" .AND. NAME < \"" + range.high + "\"",
           range.expected, 2);
}

void BM_QrdFilter(benchmark::State& state) {
  RunQuery(state, "SUBSTR(NAME, 20, 1) = \"7\"", ExpectedFilterCount(), 0);
}

// ---- SQLite ----

fs::path SqlitePath() { return WorkDirectory() / "names.sqlite"; }

bool g_sqlite_ready = false;

std::string BuildSqlite() {
  std::error_code ignored;
  fs::remove(SqlitePath(), ignored);
  Database db(SqlitePath());
  db.Exec("CREATE TABLE bench (name TEXT, num INTEGER)");
  db.Exec("BEGIN");
  sqlite3_stmt* insert = db.Prepare("INSERT INTO bench VALUES (?, ?)");
  for (int64_t i = 0; i < RecordCount() && db.error().empty(); ++i) {
    const std::string name = NameOf(Mixed(i));
    sqlite3_bind_text(insert, 1, name.data(), kNameLength, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 2, i);
    if (sqlite3_step(insert) != SQLITE_DONE) db.Note("insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  db.Exec("COMMIT");
  db.Exec("CREATE INDEX bench_name ON bench(name)");
  return db.error();
}

bool EnsureSqlite(benchmark::State& state) {
  if (g_sqlite_ready) return true;
  std::string error = BuildSqlite();
  if (!error.empty()) {
    Fail(state, error);
    return false;
  }
  g_sqlite_ready = true;
  return true;
}

// The plan of a statement, as EXPLAIN QUERY PLAN describes it.
std::string PlanOf(Database& db, const std::string& sql) {
  sqlite3_stmt* plan = db.Prepare(("EXPLAIN QUERY PLAN " + sql).c_str());
  if (!plan) return db.error();
  std::string text;
  while (sqlite3_step(plan) == SQLITE_ROW) {
    const unsigned char* detail = sqlite3_column_text(plan, 3);
    if (detail) text += reinterpret_cast<const char*>(detail) + std::string("; ");
  }
  sqlite3_finalize(plan);
  return text;
}

// Counts with the statement, whose plan must begin with `plan` ("SEARCH":
// through the index; "SCAN": every row, of the table or of a covering index).
void RunCount(benchmark::State& state, const std::string& sql,
              const std::vector<std::string>& bounds, int64_t expected, const char* plan) {
  if (!EnsureSqlite(state)) return;
  Database db(SqlitePath());
  const std::string actual = PlanOf(db, sql);
  if (actual.rfind(plan, 0) != 0) return Fail(state, sql + ": unexpected plan " + actual);
  sqlite3_stmt* count = db.Prepare(sql.c_str());
  if (!count) return Fail(state, db.error());
  for (auto _ : state) {
    for (size_t i = 0; i < bounds.size(); ++i) {
      sqlite3_bind_text(count, static_cast<int>(i + 1), bounds[i].data(),
                        static_cast<int>(bounds[i].size()), SQLITE_STATIC);
    }
    const int64_t got = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : -1;
    sqlite3_reset(count);
    if (got != expected) {
      Fail(state, sql + " counted " + std::to_string(got) + " rows, not " + std::to_string(expected));
      break;
    }
  }
  sqlite3_finalize(count);
  bench::CountRate(state, "records_per_s", RecordCount());
}

void BM_SqliteRange(benchmark::State& state) {
  const Range range = RangeOf(static_cast<int>(state.range(0)));
  RunCount(state, "SELECT COUNT(*) FROM bench WHERE name >= ? AND name < ?",
           {range.low, range.high}, range.expected, "SEARCH");
}

void BM_SqliteFilter(benchmark::State& state) {
  RunCount(state, "SELECT COUNT(*) FROM bench WHERE substr(name, 20, 1) = '7'", {},
           ExpectedFilterCount(), "SCAN");
}

BENCHMARK(BM_QrdRange)->Name("qrd/range")->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteRange)->Name("sqlite/range")->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QrdFilter)->Name("qrd/filter")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteFilter)->Name("sqlite/filter")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
