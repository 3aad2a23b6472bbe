// Expressions given on the command line (`qrd eval`, `qrd dump --for`),
// compiled by the engine against the open table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/qrd60.h"

namespace qrd {

// A compiled expression, freed when destroyed.
class Expression {
 public:
  // Compiles UTF-8 text against the selected table. On failure prints the
  // engine's error with the expression and a caret under the place where
  // the driver found the error (or only the expression when the driver
  // names no place) and returns nothing. The warning for a fixed operator
  // ("=>" read as ">=") is printed and compilation goes on.
  static std::optional<Expression> Compile(std::string_view utf8);

  Expression(Expression&& other) noexcept : compiled_(other.compiled_) { other.compiled_ = nullptr; }
  Expression& operator=(Expression&&) = delete;
  ~Expression() { qm_FreeCompiled(compiled_); }

  QmExpression* get() const { return compiled_; }

  // The value on the current record as table text, with its type letter
  // (C, N, D or L); nothing when the engine failed.
  struct Value {
    std::string text;
    char type = 0;
  };
  std::optional<Value> Evaluate() const;

 private:
  explicit Expression(QmExpression* compiled) : compiled_(compiled) {}
  QmExpression* compiled_;
};

// The lines that show where in an expression an error was found: the
// expression indented by two blanks and a caret under the character at the
// 0-based byte `position` of the table text (a position outside the text,
// or -1, gives the expression alone). Both texts are table bytes; the
// caret counts displayed characters.
std::string ErrorPlace(std::string_view table_text, int position);

}  // namespace qrd
