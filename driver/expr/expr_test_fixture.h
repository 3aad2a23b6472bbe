// A fixture for expression tests: the fake engine, an in-memory table of
// every field type in area 1, and helpers that compile and evaluate.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "driver/dbf/value_test_table.h"
#include "driver/expr/expression.h"
#include "driver/frame/testing/fake_engine.h"

namespace qrd::expr::testing {

// A result as the wrapper hands it out.
struct Result {
  bool ok = false;
  char type = 0;
  std::string text;    // C and D results
  double number = 0;   // N results
  bool logical = false;
};

class ExprTest : public ::testing::Test {
 protected:
  ExprTest();
  ~ExprTest() override;

  // Compiles and evaluates; a failed compile or evaluation gives ok false.
  Result Eval(const std::string& text);
  // Compiles only; returns the error code raised (0 when none).
  int32_t CompileError(const std::string& text);
  // The error code raised by compiling and evaluating (0 when none).
  int32_t EvalError(const std::string& text);

  WORKAREA* wa() { return table_->wa(); }
  TaskContext& task() { return engine_.task(); }

  qrd::testing::FakeEngine engine_;
  std::unique_ptr<dbf::testing::ValueTestTable> table_;
};

}  // namespace qrd::expr::testing
