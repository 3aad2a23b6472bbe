// The table engine next to SQLite on three workloads over the same five
// columns (C 20, N 10.2, D, L, C 30):
//   append      N records (engine: qm_AppendBlank + qm_PutRecord; SQLite: one
//               transaction, a prepared INSERT);
//   sequential  read all records in order (qm_GoTop, qm_GetRecord, qm_Skip;
//               SQLite: SELECT ... ORDER BY rowid);
//   random      read records at random record numbers (qm_Go, qm_GetRecord;
//               SQLite: SELECT ... WHERE rowid = ?).
// Each reports records per second in the counter "records_per_s".
// QRD_BENCH_RECORDS (default 1,000,000) and QRD_BENCH_LOOKUPS (default
// 100,000) change the sizes; files go to $TMPDIR (else /tmp) and are removed
// at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

int64_t RecordCount() {
  static const int64_t count = bench::SizeFromEnvironment("QRD_BENCH_RECORDS", 1000000);
  return count;
}

int64_t LookupCount() {
  static const int64_t count = bench::SizeFromEnvironment("QRD_BENCH_LOOKUPS", 100000);
  return count;
}

const fs::path& WorkDirectory() { return bench::WorkDirectory("qrd_table_bench"); }

void CountRecords(benchmark::State& state, int64_t per_iteration) {
  bench::CountRate(state, "records_per_s", per_iteration);
}

using bench::Fail;

// The values of record i (0-based), the same for both stores.
struct Row {
  char name[21];
  double price;
  char born[16];  // CCYYMMDD
  bool live;
  char note[31];
};

Row MakeRow(int64_t i) {
  Row row;
  // The numbers are cut to the digits the fields hold, so every row fits.
  const long long number = static_cast<long long>(i % 100000000000000LL);
  std::snprintf(row.name, sizeof row.name, "Name %015lld", number);
  row.price = static_cast<double>(i % 10000000) / 100.0;
  std::snprintf(row.born, sizeof row.born, "%04d%02d%02d", 1950 + static_cast<int>(i % 70),
                1 + static_cast<int>(i % 12), 1 + static_cast<int>(i % 28));
  row.live = i % 2 == 0;
  std::snprintf(row.note, sizeof row.note, "Note for record %lld", number);
  return row;
}

// ---- the table engine ----

const QmFieldDef kFields[] = {
    {"NAME", 'C', 20, 0}, {"PRICE", 'N', 10, 2}, {"BORN", 'D', 8, 0},
    {"LIVE", 'L', 1, 0},  {"NOTE", 'C', 30, 0},
};

fs::path DbfPath() { return WorkDirectory() / "BENCH.DBF"; }

bool g_dbf_ready = false;

// Byte offsets of the five fields in the record (the status byte is 0).
struct DbfLayout {
  int size = 0;
  int offset[5] = {};
};

DbfLayout ReadLayout() {
  DbfLayout layout;
  layout.size = qm_RecSize();
  for (int f = 0; f < 5; ++f) layout.offset[f] = qm_FieldOffset(kFields[f].name) - 1;
  return layout;
}

void PutText(std::vector<char>& record, int offset, int width, const char* text) {
  size_t length = std::min(std::strlen(text), static_cast<size_t>(width));
  std::memcpy(&record[offset], text, length);
  std::memset(&record[offset + length], ' ', static_cast<size_t>(width) - length);
}

void FillRecord(std::vector<char>& record, const DbfLayout& layout, const Row& row) {
  record[0] = ' ';
  PutText(record, layout.offset[0], 20, row.name);
  char price[16];
  std::snprintf(price, sizeof price, "%10.2f", row.price);
  std::memcpy(&record[layout.offset[1]], price, 10);
  std::memcpy(&record[layout.offset[2]], row.born, 8);
  record[layout.offset[3]] = row.live ? 'T' : 'F';
  PutText(record, layout.offset[4], 30, row.note);
}

// Creates the table and appends `count` records; empty text when all went
// well, else the engine's error.
std::string BuildDbf(int64_t count) {
  qm_ErrorLevel(0);
  qm_ClearError();
  int32_t area = qm_Create(DbfPath().c_str(), "BENCH", 5, kFields, QM_NTX);
  if (area < 1) return std::string("qm_Create: ") + qm_ErrorText();
  qm_Select(area);
  const DbfLayout layout = ReadLayout();
  std::vector<char> record(static_cast<size_t>(layout.size));
  for (int64_t i = 0; i < count && qm_ErrorCode() == 0; ++i) {
    qm_AppendBlank();
    FillRecord(record, layout, MakeRow(i));
    qm_PutRecord(record.data());
  }
  qm_Commit();
  const int32_t stored = qm_RecCount();
  qm_Close();
  if (qm_ErrorCode() != 0) return std::string("append: ") + qm_ErrorText();
  if (stored != count) return "append: " + std::to_string(stored) + " records stored";
  return {};
}

// Opens the table built by the append benchmark (building it when that one
// did not run); returns the area, or 0 after reporting a failure. Exclusive
// use reads through the driver's block cache; shared read-only use goes to
// the system, a walk in record order in runs of records that serve only
// briefly and never across a lock, so that writes of other processes show
// when a record is read anew.
int32_t OpenDbf(benchmark::State& state, int32_t openMode) {
  if (!g_dbf_ready) {
    std::string error = BuildDbf(RecordCount());
    if (!error.empty()) {
      Fail(state, error);
      return 0;
    }
    g_dbf_ready = true;
  }
  qm_ClearError();
  int32_t area = qm_UseEx(DbfPath().c_str(), "BENCH", openMode, QM_NTX, 0);
  if (area < 1) {
    Fail(state, std::string("qm_UseEx: ") + qm_ErrorText());
    return 0;
  }
  qm_Select(area);
  return area;
}

void BM_DbfAppend(benchmark::State& state) {
  for (auto _ : state) {
    std::string error = BuildDbf(RecordCount());
    if (!error.empty()) {
      Fail(state, error);
      return;
    }
  }
  g_dbf_ready = true;
  CountRecords(state, RecordCount());
}

void BM_DbfSequential(benchmark::State& state, int32_t openMode) {
  if (!OpenDbf(state, openMode)) return;
  std::vector<char> record(static_cast<size_t>(qm_RecSize()));
  for (auto _ : state) {
    int64_t seen = 0;
    for (qm_GoTop(); !qm_Eof(); qm_Skip(1)) {
      qm_GetRecord(record.data());
      benchmark::DoNotOptimize(record.data());
      ++seen;
    }
    if (seen != RecordCount() || qm_ErrorCode() != 0) {
      Fail(state, "sequential read saw " + std::to_string(seen) + " records");
      break;
    }
  }
  qm_Close();
  CountRecords(state, RecordCount());
}

void BM_DbfRandom(benchmark::State& state, int32_t openMode) {
  if (!OpenDbf(state, openMode)) return;
  std::vector<char> record(static_cast<size_t>(qm_RecSize()));
  std::mt19937 random(12345);
  std::uniform_int_distribution<int32_t> recno(1, static_cast<int32_t>(RecordCount()));
  for (auto _ : state) {
    for (int64_t i = 0; i < LookupCount(); ++i) {
      qm_Go(recno(random));
      qm_GetRecord(record.data());
      benchmark::DoNotOptimize(record.data());
    }
    if (qm_ErrorCode() != 0) {
      Fail(state, std::string("random read: ") + qm_ErrorText());
      break;
    }
  }
  qm_Close();
  CountRecords(state, LookupCount());
}

// ---- SQLite ----

fs::path SqlitePath() { return WorkDirectory() / "bench.sqlite"; }

bool g_sqlite_ready = false;

std::string BuildSqlite(int64_t count) {
  std::error_code ignored;
  fs::remove(SqlitePath(), ignored);
  bench::Database db(SqlitePath());
  db.Exec("CREATE TABLE bench (name TEXT, price REAL, born TEXT, live INTEGER, note TEXT)");
  db.Exec("BEGIN");
  sqlite3_stmt* insert = db.Prepare("INSERT INTO bench VALUES (?, ?, ?, ?, ?)");
  for (int64_t i = 0; i < count && db.error().empty(); ++i) {
    const Row row = MakeRow(i);
    sqlite3_bind_text(insert, 1, row.name, -1, SQLITE_STATIC);
    sqlite3_bind_double(insert, 2, row.price);
    sqlite3_bind_text(insert, 3, row.born, 8, SQLITE_STATIC);
    sqlite3_bind_int(insert, 4, row.live ? 1 : 0);
    sqlite3_bind_text(insert, 5, row.note, -1, SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) db.Note("insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  db.Exec("COMMIT");
  return db.error();
}

void EnsureSqlite(benchmark::State& state) {
  if (g_sqlite_ready) return;
  std::string error = BuildSqlite(RecordCount());
  if (!error.empty()) return Fail(state, error);
  g_sqlite_ready = true;
}

// Reads all five columns of the current row, as qm_GetRecord hands over the
// whole record.
void ReadRow(sqlite3_stmt* statement) {
  for (int column = 0; column < 5; ++column) {
    if (column == 1) {
      benchmark::DoNotOptimize(sqlite3_column_double(statement, column));
    } else if (column == 3) {
      benchmark::DoNotOptimize(sqlite3_column_int(statement, column));
    } else {
      benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
    }
  }
}

void BM_SqliteAppend(benchmark::State& state) {
  for (auto _ : state) {
    std::string error = BuildSqlite(RecordCount());
    if (!error.empty()) return Fail(state, error);
  }
  g_sqlite_ready = true;
  CountRecords(state, RecordCount());
}

void BM_SqliteSequential(benchmark::State& state) {
  EnsureSqlite(state);
  if (!g_sqlite_ready) return;
  bench::Database db(SqlitePath());
  sqlite3_stmt* scan = db.Prepare("SELECT name, price, born, live, note FROM bench ORDER BY rowid");
  if (!scan) return Fail(state, db.error());
  for (auto _ : state) {
    int64_t seen = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      ReadRow(scan);
      ++seen;
    }
    sqlite3_reset(scan);
    if (seen != RecordCount()) {
      Fail(state, "sequential read saw " + std::to_string(seen) + " rows");
      break;
    }
  }
  sqlite3_finalize(scan);
  CountRecords(state, RecordCount());
}

void BM_SqliteRandom(benchmark::State& state) {
  EnsureSqlite(state);
  if (!g_sqlite_ready) return;
  bench::Database db(SqlitePath());
  sqlite3_stmt* lookup =
      db.Prepare("SELECT name, price, born, live, note FROM bench WHERE rowid = ?");
  if (!lookup) return Fail(state, db.error());
  std::mt19937 random(12345);
  std::uniform_int_distribution<int64_t> rowid(1, RecordCount());
  for (auto _ : state) {
    int64_t found = 0;
    for (int64_t i = 0; i < LookupCount(); ++i) {
      sqlite3_bind_int64(lookup, 1, rowid(random));
      if (sqlite3_step(lookup) == SQLITE_ROW) {
        ReadRow(lookup);
        ++found;
      }
      sqlite3_reset(lookup);
    }
    if (found != LookupCount()) {
      Fail(state, "random read found " + std::to_string(found) + " rows");
      break;
    }
  }
  sqlite3_finalize(lookup);
  CountRecords(state, LookupCount());
}

// Appends run once (each builds the whole table); reads repeat a few times.
BENCHMARK(BM_DbfAppend)->Name("qrd/append")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteAppend)->Name("sqlite/append")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DbfSequential, exclusive, QM_EXCLUSIVE)->Name("qrd/sequential")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DbfSequential, shared, QM_READONLY)->Name("qrd/sequential-shared")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteSequential)->Name("sqlite/sequential")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DbfRandom, exclusive, QM_EXCLUSIVE)->Name("qrd/random")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DbfRandom, shared, QM_READONLY)->Name("qrd/random-shared")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteRandom)->Name("sqlite/random")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
