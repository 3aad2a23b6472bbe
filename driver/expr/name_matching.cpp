/*
 * Finds function-table rows by name, and an opcode of 0 means no match. Operators are matched
 * against an upper-cased token of unknown length, using each row's minimum match length. Function
 * names of known length are upper-cased and searched first among the registered user-defined
 * slots, then among the built-ins.
 */
#include "driver/expr/name_matching.h"

#include <cstring>
#include <string>

#include "driver/expr/expr_table.h"
#include "driver/expr/lexer.h"

namespace qrd::expr {
namespace {

constexpr size_t kMaxNameLength = 19;

bool NameMatches(const ExprRow& row, const std::string& upper) {
  size_t n = upper.size();
  // Four or more characters act as a prefix of the row name, so "SUBS" selects the first row
  // starting with SUBS. Shorter names must equal the row's match length exactly.
  if (n >= 4) return n <= kRowNameSize && std::strncmp(row.name, upper.c_str(), n) == 0;
  return row.matchLength == n && std::strncmp(row.name, upper.c_str(), n) == 0;
}

uint16_t FindIn(const std::string& upper, uint16_t first, uint16_t last, bool registeredOnly) {
  for (uint16_t op = first; op <= last; ++op) {
    const ExprRow& row = RowOf(op);
    if (registeredOnly && row.entryPoints[row.paramCount] == nullptr) continue;
    if (NameMatches(row, upper)) return op;
  }
  return 0;
}

}  // namespace

OperatorMatch MatchOperator(const char* text, uint16_t first, uint16_t last) {
  std::string token = OperatorToken(text);
  for (uint16_t op = first; op <= last; ++op) {
    const ExprRow& row = RowOf(op);
    size_t m = row.matchLength;
    // The first row in table order wins. If a row matching "<" with length 1 came before one for
    // "<=", the text "<=" would match the shorter row.
    if (m > 0 && m <= token.size() && std::strncmp(row.name, token.c_str(), m) == 0) {
      return {op, m};
    }
  }
  return {};
}

uint16_t MatchFunction(const char* name, size_t n) {
  std::string upper;
  for (size_t i = 0; i < n && i < kMaxNameLength; ++i) upper += platform::AsciiUpper(name[i]);
  // Names longer than 19 characters match nothing; the loop above has already stopped copying at
  // 19.
  if (n > kMaxNameLength) return 0;
  // A slot without a registered function is no function at all.
  if (uint16_t op = FindIn(upper, kFirstUdfSlot, kLastUdfSlot, true)) return op;
  return FindIn(upper, kFirstFunction, kLastFunction, false);
}

}  // namespace qrd::expr
