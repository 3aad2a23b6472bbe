/*
 * Compiles command-line expressions with the engine's qm_ calls and evaluates them, converting
 * between UTF-8 and table text at each boundary. Compile converts the text first, and on failure
 * prints the engine's code, its text and an ErrorPlace caret. A warning set on a successful
 * compile is printed and cleared before the Expression takes ownership of the handle. Evaluate
 * fetches the value into a buffer that grows until the result fits.
 */
#include "tools/qrd/expression.h"

#include <cstdio>

#include "tools/qrd/open_table.h"
#include "tools/qrd/table_text.h"

namespace qrd {
namespace {

constexpr int32_t kWarningOperatorFixed = 7900;

// Characters of UTF-8 text: every byte that does not continue a sequence.
size_t CharacterCount(std::string_view utf8) {
  size_t count = 0;
  // A UTF-8 continuation byte has 10 as its top two bits, so only lead bytes are counted: "Zoë" is
  // 4 bytes but 3 characters.
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace

std::string ErrorPlace(std::string_view table_text, int position) {
  std::string lines = "  " + TableToUtf8(table_text) + "\n";
  if (position < 0 || static_cast<size_t>(position) > table_text.size()) return lines;
  // The caret column counts displayed characters, not bytes. For example, at position 3 in table
  // text "Zoë>1", the prefix "Zoë" becomes 4 UTF-8 bytes but 3 characters, so the caret sits 2+3
  // blanks in. A position equal to the size puts the caret just past the end.
  size_t column = CharacterCount(TableToUtf8(table_text.substr(0, static_cast<size_t>(position))));
  return lines + std::string(2 + column, ' ') + "^\n";
}

std::optional<Expression> Expression::Compile(std::string_view utf8) {
  std::optional<std::string> text = Utf8ToTable(utf8);
  if (!text) {
    std::fprintf(stderr, "error: the expression holds characters Windows-1252 cannot hold\n");
    return std::nullopt;
  }
  QmExpression* compiled = qm_Compile(text->c_str());
  if (compiled == nullptr) {
    // The driver's text quotes the expression, which is table text.
    if (qm_ErrorCode() != 0) {
      std::fprintf(stderr, "error %d: %s\n", qm_ErrorCode(), TableToUtf8(qm_ErrorText()).c_str());
    } else {
      std::fprintf(stderr, "error: cannot compile the expression\n");
    }
    std::fputs(ErrorPlace(*text, qm_ErrorPosition()).c_str(), stderr);
    return std::nullopt;
  }
  // This code arrives with a non-null compile result; clearing it keeps the warning from standing
  // as the engine's error afterwards.
  if (qm_ErrorCode() == kWarningOperatorFixed) {
    std::fprintf(stderr, "warning %d: %s\n", kWarningOperatorFixed,
                 TableToUtf8(qm_ErrorText()).c_str());
    qm_ClearError();
  }
  return Expression(compiled);
}

std::optional<Expression::Value> Expression::Evaluate() const {
  Value value;
  std::string buffer(256, '\0');
  for (;;) {
    // qm_Eval returns the full length even when the buffer is too short. For example, a 300-byte
    // result first returns 300, the buffer grows to 301 and the second call fits. A negative
    // length means failure.
    const int32_t length = qm_Eval(compiled_, buffer.data(), static_cast<int32_t>(buffer.size()),
                                   &value.type);
    if (length < 0) return std::nullopt;
    if (static_cast<size_t>(length) < buffer.size()) {
      value.text.assign(buffer.data(), static_cast<size_t>(length));
      return value;
    }
    buffer.assign(static_cast<size_t>(length) + 1, '\0');
  }
}

}  // namespace qrd
