/*
 * Builds the shared expression-test fixture: a fake engine with an in-memory six-field table in
 * area 1 under alias T, engine hooks for alias lookup and memo text, and task defaults for width,
 * decimals and the date picture. Eval compiles, evaluates and copies the converted result into a
 * Result according to its type letter, then frees the compiled block. CompileError and EvalError
 * clear the engine's errors first, so the code they return belongs to that text alone.
 */
#include "driver/expr/expr_test_fixture.h"

#include <cstring>

#include "driver/frame/engine_link.h"

namespace qrd::expr::testing {
namespace {

// Engine alias service: T and t map to area 1, and every other alias gives 0.
uint16_t QRD_CALL AliasToArea(const char* alias) {
  return (std::strcmp(alias, "T") == 0 || std::strcmp(alias, "t") == 0) ? 1 : 0;
}

// Engine memo service: only NOTE has text. The copy is placed in engine memory through Allocate so
// that PushMemo can release it like any other engine block.
char* QRD_CALL MemoText(const char* name) {
  static const char kText[] = "memo text";
  if (std::strcmp(name, "NOTE") != 0) return nullptr;
  auto* block = static_cast<char*>(Allocate(sizeof kText));
  std::memcpy(block, kText, sizeof kText);
  return block;
}

}  // namespace

// Fields: NAME C10, AMOUNT N8.2, COUNT N5, FLAG L1, BORN D8, NOTE M10.
ExprTest::ExprTest() {
  table_ = std::make_unique<dbf::testing::ValueTestTable>(
      engine_, std::vector<dbf::testing::TestField>{{"NAME", 'C', 10, 0},
                                                    {"AMOUNT", 'N', 8, 2},
                                                    {"COUNT", 'N', 5, 0},
                                                    {"FLAG", 'L', 1, 0},
                                                    {"BORN", 'D', 8, 0},
                                                    {"NOTE", 'M', 10, 0}});
  // Values are written as raw record text, right-aligned the way numeric fields store them. NOTE
  // holds memo block number 7, which is not all blanks or zeros, so reading NOTE fetches its memo.
  table_->set(1, "Miller");
  table_->set(2, "  123.45");
  table_->set(3, "   42");
  table_->set(4, "T");
  table_->set(5, "19991231");
  table_->set(6, "         7");
  std::strcpy(table_->state().alias, "T");
  engine_.services().aliasToArea = AliasToArea;
  engine_.services().memoText = MemoText;
  task().defaultWidth = 10;
  task().defaultDecimals = 0;
  std::strcpy(task().datePicture, "MM/DD/YYYY");
}

ExprTest::~ExprTest() = default;

Result ExprTest::Eval(const std::string& text) {
  Result r;
  CompiledExpr* compiled = Compile(wa(), text.c_str());
  if (compiled == nullptr) return r;
  const uint8_t* bytes = Evaluate(wa(), compiled);
  if (bytes != nullptr) {
    ResultShape shape = LastResult(task());
    r.ok = true;
    r.type = shape.type;
    if (shape.type == 'N') {
      std::memcpy(&r.number, bytes, sizeof r.number);
    } else if (shape.type == 'L') {
      int32_t v;
      std::memcpy(&v, bytes, sizeof v);
      r.logical = v != 0;
    } else {
      // C and D results are copied by the reported length rather than up to the zero byte, so
      // results with embedded zero bytes, such as those of L2BIN, come through intact.
      r.text.assign(reinterpret_cast<const char*>(bytes), shape.length);
    }
  }
  FreeCompiled(compiled);
  return r;
}

int32_t ExprTest::CompileError(const std::string& text) {
  // Errors are cleared first so that an error left by an earlier text is not reported for this
  // one.
  engine_.ClearErrors();
  CompiledExpr* compiled = Compile(wa(), text.c_str());
  FreeCompiled(compiled);
  return engine_.LastErrorCode();
}

int32_t ExprTest::EvalError(const std::string& text) {
  engine_.ClearErrors();
  Eval(text);
  return engine_.LastErrorCode();
}

}  // namespace qrd::expr::testing
