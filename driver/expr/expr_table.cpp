/*
 * Builds the single table of expression rows, each an operator, constant or function with its
 * routine, precedence, result type, parameter types and optimizer class; a row's index plus
 * kFirstRowOpcode is its opcode. kDefinitions lists the built-in rows in order; BuildTable copies
 * them, numbers families so that adjacent rows of one name share a number, then adds the
 * user-function slots and an end row. Rows() builds the table once and returns the same array on
 * every call; OpcodeOfName and IsRowNamed look rows up by name within it.
 */
#include "driver/expr/expr_table.h"

#include <cstdio>
#include <cstring>

#include "driver/expr/routines.h"

namespace qrd::expr {
namespace {

// One built-in row as written in kDefinitions, before FillRow turns it into an ExprRow.
struct RowEntry {
  const char* name;
  uint16_t matchLength;  // 0: the length of the name
  Routine routine;
  // Power 9, multiply and divide 8, add and subtract 7, comparisons 6, AND 4, OR 3; constants, NOT
  // and functions have 0.
  uint16_t precedence;
  // 'd' is a day-number value and 'D' date text, as the paired DTOS, DAY and ISNULL rows show.
  char resultType;
  const char* params;    // parameter type letters
  // One of the class constants named just below.
  uint8_t optimizerClass;
};

// One-letter aliases keep each definition row on one line.
constexpr uint8_t O = kClassOther, A = kClassArithmetic, K = kClassComparison,
                  G = kClassLogical, S = kClassConstant, V = kClassVolatile;

// Rows in table order. Longer operators come before their prefixes, and the
// overloads of one name follow each other (they form one family).
const RowEntry kDefinitions[] = {
    // Constants and the prefix NOT (opcodes 8 to 16).
    {".TRUE.", 0, RoutineTrue, 0, 'L', "", S},
    {"TRUE", 0, RoutineTrue, 0, 'L', "", S},
    {".T.", 0, RoutineTrue, 0, 'L', "", S},
    {".FALSE.", 0, RoutineFalse, 0, 'L', "", S},
    {"FALSE", 0, RoutineFalse, 0, 'L', "", S},
    {".F.", 0, RoutineFalse, 0, 'L', "", S},
    {".NOT.", 0, RoutineNot, 0, 'L', "L", G},
    {"!", 0, RoutineNot, 0, 'L', "L", G},
    {"NOT", 0, RoutineNot, 0, 'L', "L", G},
    // Operators (opcodes 17 to 68).
    {"**", 0, RoutinePower, 9, 'N', "NN", A},
    {"^", 0, RoutinePower, 9, 'N', "NN", A},
    {"*", 0, RoutineMultiply, 8, 'N', "NN", A},
    {"/", 0, RoutineDivide, 8, 'N', "NN", A},
    {"%", 0, RoutineModulo, 8, 'N', "NN", A},
    {"+", 0, RoutineAddNumbers, 7, 'N', "NN", A},
    {"+", 0, RoutineAddDays, 7, 'd', "Nd", A},
    {"+", 0, RoutineAddDays, 7, 'd', "dN", A},
    {"+", 0, RoutineAddDays, 7, 'd', "dd", A},
    {"+", 0, RoutineConcat, 7, 'C', "CC", A},
    {"-", 0, RoutineSubtractNumbers, 7, 'N', "NN", A},
    {"-", 0, RoutineSubtractNumbers, 7, 'N', "dd", A},
    {"-", 0, RoutineSubtractDays, 7, 'd', "dN", A},
    {"-", 0, RoutineSubtractStrings, 7, 'C', "CC", A},
    {"==", 0, RoutineExactEqual, 6, 'L', "CC", K},
    {"==", 0, RoutineExactEqual, 6, 'L', "NN", K},
    {"==", 0, RoutineExactEqual, 6, 'L', "LL", K},
    {"==", 0, RoutineExactEqual, 6, 'L', "dd", K},
    {"=", 0, RoutineEqual, 6, 'L', "CC", K},
    {"=", 0, RoutineEqual, 6, 'L', "NN", K},
    {"=", 0, RoutineEqual, 6, 'L', "dd", K},
    {"=", 0, RoutineEqual, 6, 'L', "LL", K},
    {"<>", 0, RoutineNotEqual, 6, 'L', "CC", K},
    {"<>", 0, RoutineNotEqual, 6, 'L', "NN", K},
    {"<>", 0, RoutineNotEqual, 6, 'L', "dd", K},
    {"<>", 0, RoutineNotEqual, 6, 'L', "LL", K},
    {"<=", 0, RoutineLessEqual, 6, 'L', "CC", K},
    {"<=", 0, RoutineLessEqual, 6, 'L', "NN", K},
    {"<=", 0, RoutineLessEqual, 6, 'L', "dd", K},
    {"<", 0, RoutineLess, 6, 'L', "CC", K},
    {"<", 0, RoutineLess, 6, 'L', "NN", K},
    {"<", 0, RoutineLess, 6, 'L', "dd", K},
    {">=", 0, RoutineGreaterEqual, 6, 'L', "CC", K},
    {">=", 0, RoutineGreaterEqual, 6, 'L', "NN", K},
    {">=", 0, RoutineGreaterEqual, 6, 'L', "dd", K},
    {">", 0, RoutineGreater, 6, 'L', "CC", K},
    {">", 0, RoutineGreater, 6, 'L', "NN", K},
    {">", 0, RoutineGreater, 6, 'L', "dd", K},
    {"#", 0, RoutineNotEqual, 6, 'L', "CC", K},
    {"#", 0, RoutineNotEqual, 6, 'L', "NN", K},
    {"#", 0, RoutineNotEqual, 6, 'L', "dd", K},
    {"#", 0, RoutineNotEqual, 6, 'L', "LL", K},
    {"!=", 0, RoutineNotEqual, 6, 'L', "CC", K},
    {"!=", 0, RoutineNotEqual, 6, 'L', "NN", K},
    {"!=", 0, RoutineNotEqual, 6, 'L', "dd", K},
    {"!=", 0, RoutineNotEqual, 6, 'L', "LL", K},
    {"$", 0, RoutineContains, 6, 'L', "CC", K},
    {"LIKE", 0, RoutineLike, 6, 'L', "CC", K},
    {".AND.", 0, RoutineAnd, 4, 'L', "LL", G},
    {"AND", 0, RoutineAnd, 4, 'L', "LL", G},
    {".OR.", 0, RoutineOr, 3, 'L', "LL", G},
    {"OR", 0, RoutineOr, 3, 'L', "LL", G},
    // Functions (opcodes 69 to 150).
    {"ALLTRIM", 0, RoutineAllTrim, 0, 'C', "C", O},
    {"AT", 0, RoutineAt, 0, 'N', "CC", O},
    {"RAT", 0, RoutineRat, 0, 'N', "CC", O},
    {"CHR", 0, RoutineChr, 0, 'C', "N", O},
    {"QMCHAR", 0, RoutineBlanks, 0, 'C', "N", O},
    {"SPACE", 0, RoutineBlanks, 0, 'C', "N", O},
    {"CTOD", 0, RoutineCtod, 0, 'd', "C", O},
    {"STOD", 0, RoutineStod, 0, 'd', "C", O},
    {"DTOS", 0, RoutineDtosText, 0, 'C', "D", O},
    {"DTOS", 0, RoutineDtosValue, 0, 'C', "d", O},
    {"DTOC", 0, RoutineDtocText, 0, 'C', "DN", O},
    {"DTOC", 0, RoutineDtocValue, 0, 'C', "dN", O},
    {"DATE", 0, RoutineDate, 0, 'd', "", V},
    {"DAY", 0, RoutineDayValue, 0, 'N', "d", O},
    {"DAY", 0, RoutineDayText, 0, 'N', "D", O},
    {"MONTH", 0, RoutineMonthValue, 0, 'N', "d", O},
    {"MONTH", 0, RoutineMonthText, 0, 'N', "D", O},
    {"YEAR", 0, RoutineYearValue, 0, 'N', "d", O},
    {"YEAR", 0, RoutineYearText, 0, 'N', "D", O},
    {"TIME", 0, RoutineTime, 0, 'C', "", V},
    {"TIMEODAY", 0, RoutineTimeOfDay, 0, 'C', "N", O},
    {"DELETED", 0, RoutineDeleted, 0, 'L', "", V},
    {"RECNO", 0, RoutineRecno, 0, 'N', "", V},
    {"RECCOUNT", 0, RoutineRecCount, 0, 'N', "", V},
    {"LASTREC", 0, RoutineRecCount, 0, 'N', "", V},
    {"EOF", 0, RoutineEof, 0, 'L', "", V},
    {"BOF", 0, RoutineBof, 0, 'L', "", V},
    {"FOUND", 0, RoutineFound, 0, 'L', "", V},
    {"SELECT", 0, RoutineSelect, 0, 'N', "", O},
    {"ALIAS", 0, RoutineAlias, 0, 'C', "", O},
    {"ORDER", 0, RoutineOrder, 0, 'N', "", V},
    {"ORDKEY", 0, RoutineOrdKey, 0, 'C', "", V},
    {"INDEXKEY", 0, RoutineOrdKey, 0, 'C', "", V},
    {"DESCEND", 0, RoutineDescend, 0, 'C', "C", O},
    {"EMPTY", 0, RoutineEmpty, 0, 'L', "C", O},
    {"EMPTY", 0, RoutineEmpty, 0, 'L', "N", O},
    {"EMPTY", 0, RoutineEmpty, 0, 'L', "L", O},
    {"EMPTY", 0, RoutineEmpty, 0, 'L', "d", O},
    {"EMPTY", 0, RoutineEmpty, 0, 'L', "D", O},
    {"ISNULL", 0, RoutineIsNull, 0, 'L', "CL", O},
    {"ISNULL", 0, RoutineIsNull, 0, 'L', "LL", O},
    {"ISNULL", 0, RoutineIsNull, 0, 'L', "NL", O},
    {"ISNULL", 0, RoutineIsNull, 0, 'L', "nL", O},
    {"ISNULL", 0, RoutineIsNull, 0, 'L', "DL", O},
    {"ISNULL", 0, RoutineIsNull, 0, 'L', "dL", O},
    {"IIF", 0, RoutineIif, 0, 'C', "LCC", O},
    {"IIF", 0, RoutineIif, 0, 'N', "LNN", O},
    {"IIF", 0, RoutineIif, 0, 'L', "LLL", O},
    {"IIF", 0, RoutineIif, 0, 'd', "Ldd", O},
    {"IIF", 0, RoutineIif, 0, 'D', "LDD", O},
    {"IF", 0, RoutineIif, 0, 'C', "LCC", O},
    {"IF", 0, RoutineIif, 0, 'N', "LNN", O},
    {"IF", 0, RoutineIif, 0, 'L', "LLL", O},
    {"IF", 0, RoutineIif, 0, 'd', "Ldd", O},
    {"IF", 0, RoutineIif, 0, 'D', "LDD", O},
    {"LEFT", 0, RoutineLeft, 0, 'C', "CN", O},
    {"RIGHT", 0, RoutineRight, 0, 'C', "CN", O},
    {"SUBSTR", 0, RoutineSubstr, 0, 'C', "CNN", O},
    {"LEN", 0, RoutineLen, 0, 'N', "C", O},
    {"LTRIM", 0, RoutineLTrim, 0, 'C', "C", O},
    {"TRIM", 0, RoutineRTrim, 0, 'C', "C", O},
    {"RTRIM", 0, RoutineRTrim, 0, 'C', "C", O},
    {"PADL", 0, RoutinePadL, 0, 'C', "CNC", O},
    {"PADR", 0, RoutinePadR, 0, 'C', "CNC", O},
    {"PADC", 0, RoutinePadC, 0, 'C', "CNC", O},
    {"UPPER", 0, RoutineUpper, 0, 'C', "C", O},
    {"LOWER", 0, RoutineLower, 0, 'C', "C", O},
    {"OEMUPPER", 0, RoutineOemUpper, 0, 'C', "C", O},
    {"OEMLOWER", 0, RoutineOemLower, 0, 'C', "C", O},
    {"VAL", 0, RoutineVal, 0, 'N', "C", O},
    {"STR", 0, RoutineStr, 0, 'C', "NNN", O},
    {"STRZERO", 0, RoutineStrZero, 0, 'C', "NNN", O},
    {"TRANSFORM", 0, RoutineTransform, 0, 'C', "CC", O},
    {"TRANSFORM", 0, RoutineTransform, 0, 'C', "NC", O},
    {"TRANSFORM", 0, RoutineTransform, 0, 'C', "LC", O},
    {"TRANSFORM", 0, RoutineTransform, 0, 'C', "dC", O},
    {"SOUNDEX", 0, RoutineSoundex, 0, 'C', "C", O},
    {"L2BIN", 0, RoutineL2Bin, 0, 'C', "N", O},
    {"I2BIN", 0, RoutineI2Bin, 0, 'C', "N", O},
    {"SQLLIKE", 0, RoutineSqlLike, 0, 'C', "CCC", K},
    {"QKEYVAL", 0, RoutineQKeyVal, 0, 'C', "C", V},
    {"QM_VFGET", 0, RoutineQmVfget, 0, 'C', "CNC", V},
};

// Number of built-in rows.
constexpr int kBuiltInRows = static_cast<int>(sizeof kDefinitions / sizeof kDefinitions[0]);
// Built-in rows and user-function slots together fill the whole table.
static_assert(kBuiltInRows + kUdfSlotCount == kRowCount, "207 rows");
// The user slots' opcodes start right after the last built-in row, so Apply's test opcode >=
// kFirstUdfSlot picks out user functions only.
static_assert(kFirstRowOpcode + kBuiltInRows == kFirstUdfSlot, "slots follow the functions");

// The row is reset first, so fields the entry does not set, such as unused parameter types, are
// zero.
void FillRow(ExprRow& row, const RowEntry& entry, uint16_t family) {
  row = ExprRow{};
  row.family = family;
  std::strncpy(row.name, entry.name, kRowNameSize);
  // A zero matchLength takes the length of the copied name, so ".AND." matches five characters.
  row.matchLength = entry.matchLength != 0 ? entry.matchLength
                                          : static_cast<uint16_t>(std::strlen(row.name));
  row.routine = entry.routine;
  row.precedence = entry.precedence;
  row.resultType = entry.resultType;
  // The count comes from the length of the type string, "CNN" giving 3, while at most three types
  // are stored.
  row.paramCount = static_cast<uint16_t>(std::strlen(entry.params));
  for (uint16_t i = 0; i < row.paramCount && i < 3; ++i) row.paramTypes[i] = entry.params[i];
  row.optimizerClass = entry.optimizerClass;
}

// The array has one extra element for the end row.
ExprRow* BuildTable() {
  static ExprRow rows[kRowCount + 1];
  uint16_t family = 0;
  for (int i = 0; i < kBuiltInRows; ++i) {
    // A new family starts wherever the name differs from the previous row's: the five "+" rows
    // share one family, while "IIF" and "IF" get separate families though both run RoutineIif.
    if (i > 0 && std::strcmp(kDefinitions[i].name, kDefinitions[i - 1].name) != 0) ++family;
    FillRow(rows[i], kDefinitions[i], family);
  }
  // Slots are numbered from 1 and named UD01FUNC, UD02FUNC and so on, which is why matchLength is
  // 8; all share kUdfFamily and have no parameters after the reset.
  for (int slot = 1; slot <= kUdfSlotCount; ++slot) {
    ExprRow& row = rows[kBuiltInRows + slot - 1];
    row = ExprRow{};
    row.family = kUdfFamily;
    row.matchLength = 8;
    std::snprintf(row.name, sizeof row.name, "UD%02dFUNC", slot);
    row.routine = RoutineUserFunction;
    row.resultType = 'L';
    row.optimizerClass = kClassOther;
  }
  // The end row carries kEndOfTableFamily so a scan can stop at it.
  rows[kRowCount] = ExprRow{};
  rows[kRowCount].family = kEndOfTableFamily;
  return rows;
}

}  // namespace

ExprRow* Rows() {
  // A function-local static, built by the first call only and then shared.
  static ExprRow* const table = BuildTable();
  return table;
}

// Scans first to last inclusive and compares whole names, so with overloads it gives the first row
// of the name's family; 0 means no row in the range has that name.
uint16_t OpcodeOfName(const char* name, uint16_t first, uint16_t last) {
  for (uint16_t op = first; op <= last; ++op) {
    if (std::strcmp(RowOf(op).name, name) == 0) return op;
  }
  return 0;
}

bool IsRowNamed(uint16_t opcode, const char* name) {
  // IsRowOpcode is tested first, so RowOf only ever receives row opcodes.
  return IsRowOpcode(opcode) && std::strcmp(RowOf(opcode).name, name) == 0;
}

}  // namespace qrd::expr
