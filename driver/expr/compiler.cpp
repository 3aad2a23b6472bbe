// The compiler: expression text to postfix code, by recursive descent over
// operands with an operator stack for precedence.
#include <cstring>
#include <string>

#include "driver/dbf/number_format.h"
#include "driver/expr/compiled_block.h"
#include "driver/expr/expr_table.h"
#include "driver/expr/expression.h"
#include "driver/expr/field_refs.h"
#include "driver/expr/lexer.h"
#include "driver/expr/machine.h"
#include "driver/expr/name_matching.h"
#include "driver/expr/type_check.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"

namespace qrd::expr {
namespace {

// Code room: the StringSpace less the operator stack at its far end.
constexpr size_t kOperatorStackDepth = 64;
// Counted in 16-bit items: (kStringSpaceSize - 64 * 2 bytes) / 2.
constexpr size_t kCodeRoomItems = (kStringSpaceSize - kOperatorStackDepth * 2) / 2;
constexpr uint16_t kMarker = 0;  // "(" or a function call on the operator stack
constexpr size_t kMaxFieldName = 128;
// Default third argument of SUBSTR, large enough to take the rest of the string: SUBSTR('abcdef',
// 3) gives "cdef".
constexpr uint16_t kSubstrDefaultCount = 32767;

// One Compiler serves one compile. It builds the whole block in the task's scratch buffer, and Run
// then copies it into a freshly allocated block.
class Compiler {
 public:
  Compiler(TaskContext& task, const char* text)
      : task_(task), text_(text), out_(reinterpret_cast<uint16_t*>(task.scratchBuffer)) {}

  CompiledExpr* Run();

 private:
  // Both return RaiseError's result, and callers pass it straight up as their own result.
  bool Fail(int32_t code) { return RaiseError(code); }
  bool FailAt(int32_t code, const char* at) { return RaiseErrorText(code, at); }

  bool Emit(uint16_t item);
  bool EmitNumber(double value);
  bool EmitString(const char* bytes, size_t length);
  bool PushOperator(uint16_t op);
  bool PopToMarker();

  bool ParseExpression();
  bool ParseOperand();
  bool ParseString();
  bool ParseField(const char* name, size_t length);
  bool ParseCall(const char* name, size_t length, const char* paren);
  bool CompleteArguments(uint16_t op, int* count, const char* firstArgument);

  TaskContext& task_;
  std::string text_;      // working copy; "=>" and "=<" are fixed in it
  const char* p_ = nullptr;
  uint16_t* out_;
  size_t outCount_ = 0;
  uint16_t operators_[kOperatorStackDepth];
  size_t operatorCount_ = 0;
  uint16_t lastFieldLength_ = 0;  // last numeric field of this driver in the call
  int16_t lastFieldDecimals_ = 0;
};

bool Compiler::Emit(uint16_t item) {
  // Overflowing the code room reports kErrMaxParameters; a 17000-byte string literal reaches it
  // because the source text is stored too.
  if (outCount_ >= kCodeRoomItems) return Fail(kErrMaxParameters);
  out_[outCount_++] = item;
  return true;
}

bool Compiler::EmitNumber(double value) {
  uint16_t items[4];
  // The double's 8 bytes are split into four items in memory order, which LiteralNumber copies
  // back.
  std::memcpy(items, &value, sizeof value);
  if (!Emit(kOpNumber)) return false;
  for (uint16_t item : items) {
    if (!Emit(item)) return false;
  }
  return true;
}

bool Compiler::EmitString(const char* bytes, size_t length) {
  // Strings longer than the StringSpace are refused before any item is written.
  if (length > kStringSpaceSize) return Fail(kErrMaxParameters);
  if (!Emit(kOpString) || !Emit(static_cast<uint16_t>(length))) return false;
  for (size_t i = 0; i < length; i += 2) {
    // Bytes are packed two per item, and an odd length gets a zero pad byte. For example, "abc"
    // emits the length 3, then "ab", then "c" with a zero.
    uint8_t pair[2] = {static_cast<uint8_t>(bytes[i]),
                       static_cast<uint8_t>(i + 1 < length ? bytes[i + 1] : 0)};
    uint16_t item;
    std::memcpy(&item, pair, sizeof item);
    if (!Emit(item)) return false;
  }
  return true;
}

bool Compiler::PushOperator(uint16_t op) {
  // The stack holds 64 entries, the outer marker included.
  if (operatorCount_ == kOperatorStackDepth) return Fail(kErrMaxParameters);
  operators_[operatorCount_++] = op;
  return true;
}

bool Compiler::PopToMarker() {
  // Pending operators are flushed down to the nearest marker but not including it; the caller
  // removes the marker.
  while (operatorCount_ > 0 && operators_[operatorCount_ - 1] != kMarker) {
    if (!Emit(operators_[--operatorCount_])) return false;
  }
  return true;
}

bool Compiler::ParseExpression() {
  for (;;) {
    if (!ParseOperand()) return false;
    p_ = SkipBlanks(p_);
    // End of text, ")" or "," ends this sub-expression, and the caller decides whether that is
    // allowed.
    if (*p_ == 0 || *p_ == ')' || *p_ == ',') return PopToMarker();
    // "=>" and "=<" are rewritten in the working copy to ">=" and "<=". The warning raised carries
    // the text from the operator on. Its result is ignored, so parsing continues.
    if (p_[0] == '=' && (p_[1] == '>' || p_[1] == '<')) {
      RaiseErrorText(kErrOperatorFixed, p_);
      char* fix = text_.data() + (p_ - text_.c_str());
      fix[0] = fix[1];
      fix[1] = '=';
    }
    OperatorMatch match = MatchOperator(p_, kFirstOperator, kLastOperator);
    if (match.opcode == 0) return FailAt(kErrOperator, p_);
    p_ += match.advance;
    uint16_t precedence = RowOf(match.opcode).precedence;
    // Operators of equal or higher precedence are emitted first, which makes every binary operator
    // left-associative: "10-4-3" emits 10 4 - 3 -.
    while (operatorCount_ > 0 && operators_[operatorCount_ - 1] != kMarker &&
           RowOf(operators_[operatorCount_ - 1]).precedence >= precedence) {
      if (!Emit(operators_[--operatorCount_])) return false;
    }
    if (!PushOperator(match.opcode)) return false;
  }
}

bool Compiler::ParseOperand() {
  p_ = SkipBlanks(p_);
  // A missing operand at end of text reports the whole source, as for "1 +".
  if (*p_ == 0) return FailAt(kErrExpressionIncomplete, text_.c_str());
  if (*p_ == '(') {
    ++p_;
    if (!PushOperator(kMarker) || !ParseExpression()) return false;
    p_ = SkipBlanks(p_);
    if (*p_ != ')') return FailAt(kErrParentheses, p_);
    ++p_;
    // Drops the "(" marker left on top by ParseExpression.
    --operatorCount_;
    return true;
  }
  // Only text that may start a logical constant or NOT is tried against the constant table; if
  // nothing matches, parsing falls through to numbers and names.
  if (*p_ == '.' || *p_ == '!' || StartsWithNoCase(p_, "not ") || StartsWithNoCase(p_, "true") ||
      StartsWithNoCase(p_, "false")) {
    OperatorMatch match = MatchOperator(p_, kFirstConstant, kLastConstant);
    if (match.opcode != 0) {
      p_ += match.advance;
      // Opcodes from kFirstNotOpcode up are prefix NOTs. Their one operand is parsed first and the
      // NOT is emitted after it, so "!FLAG .AND. FLAG" means (!FLAG) .AND. FLAG.
      if (match.opcode >= kFirstNotOpcode && !ParseOperand()) return false;
      return Emit(match.opcode);
    }
  }
  if (StartsNumber(*p_)) {
    size_t length = NumericLiteralLength(p_);
    // NumericLiteralLength decides where the number ends; in "1=1.AND.FLAG" the "." is left for
    // .AND.
    double value = dbf::ReadDouble(p_, length, '.');
    p_ += length;
    return EmitNumber(value);
  }
  if (*p_ == '\'' || *p_ == '"') return ParseString();
  // An identifier followed, after blanks, by "(" is a call, so "trim (NAME)" is a call; anything
  // else is a field.
  if (size_t length = IdentifierLength(p_)) {
    const char* after = SkipBlanks(p_ + length);
    if (*after == '(') return ParseCall(p_, length, after);
    return ParseField(p_, length);
  }
  return FailAt(kErrParameter, p_);
}

bool Compiler::ParseString() {
  // The string ends at the next quote of the same kind. There is no escape, so a string cannot
  // contain its own delimiter.
  const char* end = std::strchr(p_ + 1, *p_);
  if (end == nullptr) return FailAt(kErrStringDelimiter, p_);
  const char* start = p_ + 1;
  p_ = end + 1;
  return EmitString(start, static_cast<size_t>(end - start));
}

bool Compiler::ParseField(const char* name, size_t length) {
  uint16_t area = task_.currentArea;
  const char* after = name + length;
  bool arrow = after[0] == '-' && after[1] == '>';
  // A dot starts an alias only when it does not begin a logical word such as .AND. and an
  // identifier follows it.
  bool dot = after[0] == '.' && !StartsLogicalWord(after) && StartsIdentifier(after[1]);
  if (arrow || dot) {
    std::string alias(name, length);
    EngineServices* engine = Engine();
    uint16_t found = engine != nullptr && engine->aliasToArea != nullptr
                         ? engine->aliasToArea(alias.c_str()) : 0;
    if (found != 0) {
      area = found;
    } else if (!(alias.size() == 5 && StartsWithNoCase(alias.c_str(), "FIELD"))) {
      return Fail(kErrAliasNotFound);
    }
    name = after + (arrow ? 2 : 1);
    length = IdentifierLength(name);
    if (length == 0) return FailAt(kErrParameter, name);
  }
  // Names over 128 bytes fail as unknown parameters.
  if (length > kMaxFieldName) return FailAt(kErrParameter, name);
  FieldRef field;
  if (ResolveField(task_, area, std::string_view(name, length), &field) != FieldLookup::kFound) {
    return FailAt(kErrParameter, name);
  }
  p_ = name + length;
  // Only numeric fields of this driver's tables record the length and decimals later used as STR
  // defaults.
  if (field.driverTable && field.opcode == kOpNumericField) {
    lastFieldLength_ = field.length;
    lastFieldDecimals_ = field.decimals;
  }
  // A field operand carries the field number and then the area, the two inline items InlineItems
  // expects.
  return Emit(field.opcode) && Emit(field.number) && Emit(area);
}

bool Compiler::ParseCall(const char* name, size_t length, const char* paren) {
  uint16_t op = MatchFunction(name, length);
  // Unknown or too-short function names fail here, before any argument is parsed.
  if (op == 0) return Fail(kErrUnsupportedFunction);
  if (!PushOperator(kMarker)) return false;
  // The last-field values are saved and reset so a call sees only fields in its own arguments. If
  // none appear, the outer values come back afterwards. STR(LEN(STR(COUNT))) keeps COUNT's width
  // 5, while STR(LEN(NAME)) uses the task defaults.
  uint16_t savedLength = lastFieldLength_;
  int16_t savedDecimals = lastFieldDecimals_;
  lastFieldLength_ = 0;
  lastFieldDecimals_ = 0;
  p_ = SkipBlanks(paren + 1);
  const char* firstArgument = p_;
  int count = 0;
  if (*p_ == ')') {
    ++p_;
  } else {
    for (;;) {
      if (!ParseExpression()) return false;
      ++count;
      // ParseExpression stops at end of text, ")" or ","; only the last two continue the argument
      // list.
      if (*p_ == 0) return FailAt(kErrParentheses, p_);
      if (*p_ == ')') {
        ++p_;
        break;
      }
      if (*p_ != ',') return FailAt(kErrDelimiters, p_);
      ++p_;
    }
  }
  if (!CompleteArguments(op, &count, firstArgument)) return false;
  // The count, with implicit arguments added, must equal the row's parameter count exactly.
  if (count != RowOf(op).paramCount) return Fail(kErrParameterCount);
  // Removes this call's marker.
  --operatorCount_;
  if (lastFieldLength_ == 0) {
    lastFieldLength_ = savedLength;
    lastFieldDecimals_ = savedDecimals;
  }
  return Emit(op);
}

// Implicit arguments of STR, STRZERO, SUBSTR, QM_VFGET and DTOC.
bool Compiler::CompleteArguments(uint16_t op, int* count, const char* firstArgument) {
  if (IsRowNamed(op, "STR") || IsRowNamed(op, "STRZERO")) {
    bool fromField = lastFieldLength_ > 0;
    // STR(AMOUNT) takes AMOUNT's field width and decimals; STR(1.5) falls back to the task's
    // default width and decimals.
    double width = fromField ? lastFieldLength_ : task_.defaultWidth;
    double decimals = fromField ? lastFieldDecimals_ : task_.defaultDecimals;
    if (*count == 1) {
      if (!EmitNumber(width)) return false;
      ++*count;
    }
    if (*count == 2) {
      if (!EmitNumber(decimals)) return false;
      ++*count;
    }
  } else if (IsRowNamed(op, "SUBSTR") && *count == 2) {
    if (!EmitNumber(kSubstrDefaultCount)) return false;
    ++*count;
  } else if (IsRowNamed(op, "QM_VFGET") && *count == 2) {
    // The field name: the first argument's text up to the first ",".
    const char* comma = std::strchr(firstArgument, ',');
    // Without a comma the name is empty, and trailing blanks are dropped from it.
    size_t length = comma != nullptr ? static_cast<size_t>(comma - firstArgument) : 0;
    while (length > 0 && IsBlank(firstArgument[length - 1])) --length;
    if (!EmitString(firstArgument, length)) return false;
    ++*count;
  } else if (IsRowNamed(op, "DTOC") && *count == 1) {
    // DTOC gets 0 as its implicit second argument.
    if (!EmitNumber(0)) return false;
    ++*count;
  }
  return true;
}

CompiledExpr* Compiler::Run() {
  size_t sourceLength = text_.size() + 1;
  // The source with its terminating zero comes first, then the current area; CodeOf skips both to
  // reach the code.
  if (!EmitString(text_.c_str(), sourceLength) || !Emit(task_.currentArea)) return nullptr;
  size_t codeStart = outCount_;
  p_ = text_.c_str();
  // The outer marker stops PopToMarker at the top level; a balanced parse leaves exactly that one
  // entry on the stack.
  if (!PushOperator(kMarker) || !ParseExpression()) return nullptr;
  // A leftover ")" or "," means the top level stopped early, as in "1+2)" or "1, 2".
  if (*p_ == ')') return FailAt(kErrParentheses, p_), nullptr;
  if (*p_ == ',') return FailAt(kErrDelimiters, p_), nullptr;
  if (operatorCount_ != 1) return FailAt(kErrExpressionIncomplete, text_.c_str()), nullptr;
  if (!Emit(kEndMarker)) return nullptr;
  // A zero type means the code failed the type check, and nothing is allocated.
  char type = TypeCheck(out_ + codeStart);
  if (type == 0) return nullptr;
  // The source text again, with the fixed operators.
  std::memcpy(out_ + 2, text_.c_str(), sourceLength);

  // One extra item holds the type letter after the end marker, and kSpareBytes more are allocated
  // beyond it.
  size_t bytes = (outCount_ + 1) * sizeof(uint16_t);
  auto* block = static_cast<uint16_t*>(Allocate(static_cast<uint32_t>(bytes + kSpareBytes)));
  if (block == nullptr) return RaiseError(kErrAllocation), nullptr;
  std::memcpy(block, out_, outCount_ * sizeof(uint16_t));
  block[outCount_] = static_cast<uint16_t>(static_cast<unsigned char>(type));
  task_.resultType = type;
  // The result shape is recorded on the task: 4 bytes for logicals, 8 for 'N' and 'd', and 0 for
  // other types.
  task_.resultLength = type == 'L' ? 4 : (type == 'N' || type == 'd') ? 8 : 0;
  task_.resultDecimals = 0;
  return reinterpret_cast<CompiledExpr*>(block);
}

}  // namespace

CompiledExpr* Compile(WORKAREA* wa, const char* text) {
  // Without a work area or its task, the current task compiles the text.
  TaskContext* task = wa != nullptr && wa->task != nullptr ? wa->task : CurrentTask();
  if (task == nullptr || text == nullptr) return nullptr;
  Compiler compiler(*task, text);
  return compiler.Run();
}

}  // namespace qrd::expr
