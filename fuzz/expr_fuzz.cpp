// Compiles arbitrary text as an expression against a small in-memory table
// and evaluates it, then sets it as the table's filter: compiling,
// evaluating and filtering must never crash, never read outside their
// buffers and never leak a block; a text the filter takes reads back as it
// was given.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/dbf/value_test_table.h"
#include "driver/expr/expression.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "driver/query/visibility.h"

namespace {

uint16_t QRD_CALL AliasToArea(const char* alias) {
  return (alias[0] == 'T' || alias[0] == 't') && alias[1] == 0 ? 1 : 0;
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
  }
};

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
  fixture->engine.ClearErrors();
  if (fixture->engine.LiveBlocks() != blocks) std::abort();
  return 0;
}
