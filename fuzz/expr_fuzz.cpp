// Compiles arbitrary text as an expression against a small in-memory table
// and evaluates it, then sets it as the table's filter: compiling,
// evaluating and filtering must never crash, never read outside their
// buffers and never leak a block; a text the filter takes reads back as it
// was given. Then sets the text as the query of a small table on disk with
// orders on each field (one descending): a query the orders answer fully
// must hold exactly the records for which the condition is true.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "driver/dbf/value_test_table.h"
#include "driver/expr/expression.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "driver/query/query_state.h"
#include "driver/query/visibility.h"

namespace {

uint16_t QRD_CALL AliasToArea(const char* alias) {
  return (alias[0] == 'T' || alias[0] == 't') && alias[1] == 0 ? 1 : 0;
}

constexpr uint16_t kQueryArea = 2;
constexpr uint32_t kQueryRecords = 24;

std::string& QueryDirectory() {
  static std::string dir;
  return dir;
}

void RemoveQueryDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(QueryDirectory(), ignored);
}

// A table of kQueryRecords records with orders on its fields, in a
// directory of its own that goes when the process ends; its area is
// kQueryArea.
WORKAREA* MakeQueryTable(qrd::testing::FakeEngine& engine) {
  const char* base = std::getenv("TMPDIR");
  std::string& dir = QueryDirectory();
  dir = std::string(base != nullptr ? base : "/tmp") + "/expr_fuzz.XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) std::abort();
  std::atexit(RemoveQueryDirectory);
  WORKAREA* wa = engine.NewWorkArea(kQueryArea);
  const std::string path = dir + "/Q.DBF";
  DBOPENINFO info{};
  info.fileName = path.c_str();
  info.alias = "Q";
  const struct {
    const char* name;
    uint16_t code;
    char letter;
    uint16_t length, decimals;
  } fields[] = {{"NAME", 1024, 'C', 6, 0}, {"AMOUNT", 10, 'N', 6, 1}, {"FLAG", 128, 'L', 1, 0},
                {"BORN", 32, 'D', 8, 0}};
  if (dbfNew(wa, &info) != 1 || dbfSetFieldExtent(wa, 4) != 1) std::abort();
  for (const auto& f : fields) {
    DBFIELDINFO field{f.name, f.code, static_cast<uint16_t>(f.letter), f.length, f.decimals};
    if (dbfAddField(wa, &field) != 0) std::abort();
  }
  if (dbfCreate(wa) != 1) std::abort();
  static const char* const kNames[] = {"", "A", "AB", "ABC", "B", "Ba", "b", "A B"};
  for (uint32_t i = 0; i < kQueryRecords; ++i) {
    if (dbfAppend(wa, 0) != 0) std::abort();
    char body[64];
    std::snprintf(body, sizeof body, " %-6.6s%6.1f%c%-8.8s", kNames[i % 8], (i * 7 % 23) - 9.5,
                  "TF"[i % 3 == 0], i % 5 == 0 ? "" : (i % 2 ? "19991231" : "20200229"));
    if (dbfPutRec(wa, reinterpret_cast<const uint8_t*>(body)) != 1) std::abort();
  }
  if (dbfFlush(wa) != 1) std::abort();
  const struct {
    const char* bag;
    const char* key;
    int descending;
  } orders[] = {{"N.NTX", "NAME", 0}, {"ND.NTX", "NAME", 1}, {"A.NTX", "AMOUNT", 0},
                {"F.NTX", "FLAG", 0}, {"D.NTX", "BORN", 1}};
  for (const auto& o : orders) {
    const std::string bag = dir + "/" + o.bag;
    DBORDERCONDINFO condition{};
    condition.descending = o.descending;
    VALUE key{};
    key.data.ptr = const_cast<char*>(o.key);
    VALUE result{};
    DBORDERCREATEINFO create{};
    create.condition = &condition;
    create.bagName = bag.c_str();
    create.result = &result;
    create.keyExpression = &key;
    if (dbfOrderCreate(wa, &create) != 1) std::abort();
  }
  // Every order holds its pages and the table its query state from now on,
  // so that the memory check of each run sees only what the run leaves.
  for (int16_t n = 1; n <= 5; ++n) {
    VALUE number{};
    number.data.i16 = n;
    DBORDERINFO focus{};
    focus.result = &number;
    if (dbfOrderListFocus(wa, &focus) != 1 || dbfGoTop(wa) != 1) std::abort();
  }
  if (dbfSetQuery(wa, "NAME = \"A\"") != 1 || dbfClearQuery(wa) != 1) std::abort();
  return wa;
}

struct Fixture {
  qrd::testing::FakeEngine engine;
  qrd::dbf::testing::ValueTestTable table{engine, {{"NAME", 'C', 10, 0},
                                                   {"AMOUNT", 'N', 8, 2},
                                                   {"FLAG", 'L', 1, 0},
                                                   {"BORN", 'D', 8, 0}}};
  Fixture() {
    table.set(1, "Miller");
    table.set(2, "  123.45");
    table.set(3, "T");
    table.set(4, "19991231");
    std::strcpy(table.state().alias, "T");
    engine.services().aliasToArea = AliasToArea;
    engine.task().defaultWidth = 10;
    std::strcpy(engine.task().datePicture, "MM/DD/YY");
    queryTable = MakeQueryTable(engine);
    engine.task().currentArea = 1;
  }
  WORKAREA* queryTable = nullptr;
};

// Sets the text as the query table's query; when the orders answer it
// fully, each record's bit must be the condition's value on it.
void CheckQuery(Fixture& fixture, const std::string& text) {
  WORKAREA* wa = fixture.queryTable;
  TaskContext& task = fixture.engine.task();
  task.currentArea = kQueryArea;
  const uint16_t level = dbfTestQuery(wa, text.c_str());
  if (dbfSetQuery(wa, text.c_str()) != 0 && level == 2 &&
      qrd::query::QueryActive(*qrd::dbf::StateOf(wa))) {
    qrd::expr::CompiledExpr* condition = qrd::expr::Compile(wa, text.c_str());
    for (uint32_t recno = 1; condition != nullptr && recno <= kQueryRecords; ++recno) {
      if (dbfGo(wa, recno) != 1) std::abort();
      bool failed = false;
      const bool holds = qrd::expr::EvaluateCondition(wa, condition, &failed);
      if (!failed && holds != (dbfGetQueryBit(wa, recno) != 0)) {
        std::fprintf(stderr, "query bit of record %u differs from the condition\n", recno);
        std::abort();
      }
    }
    qrd::expr::FreeCompiled(condition);
  }
  dbfClearQuery(wa);
  task.currentArea = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* fixture = new Fixture();
  // The first byte picks the task's comparison settings; the rest is the text.
  if (size == 0) return 0;
  TaskContext& task = fixture->engine.task();
  task.exactComparison = data[0] & 1;
  task.likeTrims = (data[0] >> 1) & 1;
  task.epoch = (data[0] & 4) != 0 ? 1950 : 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  text = text.c_str();  // the language ends a text at its first zero byte
  size_t blocks = fixture->engine.LiveBlocks();
  WORKAREA* wa = fixture->table.wa();
  qrd::expr::CompiledExpr* compiled = qrd::expr::Compile(wa, text.c_str());
  if (compiled != nullptr) {
    const uint8_t* result = qrd::expr::Evaluate(wa, compiled);
    if (result != nullptr) {
      qrd::expr::ResultShape shape = qrd::expr::LastResult(task);
      volatile uint8_t sink = 0;
      for (uint16_t i = 0; i <= shape.length; ++i) sink = sink + result[i];
    }
    qrd::expr::FreeCompiled(compiled);
  }
  VALUE filterText{};
  filterText.data.text = text.data();
  VALUE filterCompiled{};
  DBFILTERINFO filter{&filterCompiled, &filterText};
  if (dbfSetFilter(wa, &filter) != 0) {
    qrd::query::RecordVisible(wa, fixture->table.state());
    std::string back(text.size() + 1, '\0');
    dbfFilterText(wa, back.data(), 0);
    if (std::strcmp(back.c_str(), text.c_str()) != 0) std::abort();
    dbfClearFilter(wa);
  }
  CheckQuery(*fixture, text);
  fixture->engine.ClearErrors();
  if (fixture->engine.LiveBlocks() != blocks) std::abort();
  return 0;
}
