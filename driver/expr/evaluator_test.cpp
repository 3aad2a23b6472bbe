// Evaluating: field reads, comparisons, the StringSpace and the exports.
#include <cstring>
#include <random>
#include <string>

#include "driver/expr/expr_test_fixture.h"
#include "driver/frame/exports.h"

namespace qrd::expr::testing {
namespace {

class EvaluatorTest : public ExprTest {};

TEST_F(EvaluatorTest, FieldsAreReadFromTheRecordBuffer) {
  Result name = Eval("NAME");
  EXPECT_EQ(name.type, 'C');
  EXPECT_EQ(name.text, "Miller    ");
  EXPECT_DOUBLE_EQ(Eval("AMOUNT").number, 123.45);
  EXPECT_TRUE(Eval("FLAG").logical);
  Result born = Eval("BORN");
  EXPECT_EQ(born.type, 'D');
  EXPECT_EQ(born.text, "19991231");
  EXPECT_EQ(Eval("NOTE").text, "memo text");
  table_->set(6, "         0");
  // Setting field 6 changes what NOTE reads.
  EXPECT_EQ(Eval("NOTE").text, " ");  // an empty memo reads as one blank
  table_->set(5, "        ");
  // A blank date field reads as eight blanks and counts as EMPTY.
  EXPECT_EQ(Eval("BORN").text, "        ");
  EXPECT_TRUE(Eval("EMPTY(BORN)").logical);
}

TEST_F(EvaluatorTest, NullFlagsOfLogicalAndNumericFields) {
  // Each case sets the flag and count field texts and gives the expected logical value and null
  // flags: "T" and "y" read true, "?" and a blank flag are null, and a count of blanks, stars or a
  // '#' is null.
  struct Case {
    const char* flag;
    const char* count;
    bool flagValue, flagNull, countNull;
  } cases[] = {
      {"T", "   42", true, false, false}, {"y", "    0", true, false, false},
      {"n", "     ", false, false, true}, {"?", "*****", false, true, true},
      {" ", "  #  ", false, true, true},
  };
  for (const Case& c : cases) {
    table_->set(4, c.flag);
    table_->set(3, c.count);
    EXPECT_EQ(Eval("FLAG").logical, c.flagValue) << c.flag;
    EXPECT_EQ(Eval("ISNULL(FLAG, .T.)").logical, c.flagNull) << c.flag;
    EXPECT_EQ(Eval("ISNULL(COUNT, .T.)").logical, c.countNull) << c.count;
    // With .F. as its second argument ISNULL gives the opposite answer, so both settings are
    // checked on every case.
    EXPECT_EQ(Eval("ISNULL(COUNT, .F.)").logical, !c.countNull) << c.count;
  }
}

// The cases pin both settings: inexact '=' is true when the left text starts with the right one
// ('ABC' = 'AB', 'A' = ''), exact '=' is not, and '==' differs from 'AB ' under either setting.
TEST_F(EvaluatorTest, StringComparisonFollowsTheExactSetting) {
  struct Case {
    const char* text;
    bool inexact, exact;
  } cases[] = {
      {"'ABC' = 'AB'", true, false},  {"'AB' = 'ABC'", false, false},
      {"'AB' == 'AB '", false, false}, {"'AB' == 'AB'", true, true},
      {"'AB ' = 'AB'", true, true},   {"'AB' = 'AB '", false, false},
      {"'A' = ''", true, false},      {"'' = 'A'", false, false},
      {"'ABC' <> 'AB'", false, true}, {"'ABD' > 'ABC'", true, true},
      {"'AB' < 'ABC'", true, true},   {"'B' >= 'AB'", true, true},
      {"'il' $ NAME", true, true},    {"'' $ NAME", false, false},
  };
  for (const Case& c : cases) {
    // The setting is read at evaluation time, so each case is run twice with only exactComparison
    // changed.
    task().exactComparison = 0;
    EXPECT_EQ(Eval(c.text).logical, c.inexact) << c.text;
    task().exactComparison = 1;
    EXPECT_EQ(Eval(c.text).logical, c.exact) << c.text << " (exact)";
  }
}

TEST_F(EvaluatorTest, NumbersDatesAndLogicals) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"2 < 10", true},           {"COUNT >= 42", true},       {"AMOUNT > 123.46", false},
      {"BORN + 1 > BORN", true},  {"BORN = BORN", true},        {".F. = .T.", false},
      {"FLAG <> .F.", true},      {"FLAG == .T.", true},        {"BORN - 1 < BORN", true},
  };
  for (const Case& c : cases) {
    Result r = Eval(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.logical, c.expected) << c.text;
  }
  // BORN is 19991231, so adding one day crosses into the year 2000 and subtracting 365 lands on
  // 19981231.
  EXPECT_EQ(Eval("BORN + 1").text, "20000101");
  EXPECT_EQ(Eval("1 + BORN").text, "20000101");
  EXPECT_EQ(Eval("BORN - 365").text, "19981231");
  EXPECT_EQ(Eval("BORN - BORN").number, 0);
  // The difference of two dates is a plain number of days.
  EXPECT_EQ(Eval("STOD('20000101') - BORN").number, 1);
}

TEST_F(EvaluatorTest, StringOperators) {
  EXPECT_EQ(Eval("'ab' + 'cd'").text, "abcd");
  // '-' moves the trailing blanks of its left side to the end: "ab  " minus "cd" gives "abcd  ".
  EXPECT_EQ(Eval("'ab  ' - 'cd'").text, "abcd  ");
  EXPECT_EQ(Eval("NAME - '!'").text, "Miller!    ");
  EXPECT_EQ(Eval("TRIM(NAME) + ', ' + NAME").text, "Miller, Miller    ");
}

TEST_F(EvaluatorTest, StringSpaceIsBoundedAndReused) {
  // 32749 bytes is the largest single result; one byte more fails with error 7000.
  Result largest = Eval("SPACE(32749)");
  ASSERT_TRUE(largest.ok);
  EXPECT_EQ(largest.text.size(), 32749u);
  EXPECT_EQ(EvalError("SPACE(32750)"), 7000);
  EXPECT_EQ(EvalError("SPACE(20000) + SPACE(20000)"), 7000);
  // An intermediate concatenation of 32800 bytes fails even though LEN would shrink it; 32000
  // bytes fits.
  EXPECT_EQ(EvalError("LEN(SPACE(16400) + SPACE(16400))"), 7000);
  EXPECT_EQ(Eval("LEN(SPACE(16000) + SPACE(16000))").number, 32000);
  // After the failures above the evaluation mark is back to zero, and the free space is the full
  // space less the eight bytes of the last numeric result.
  EXPECT_EQ(+task().evaluatingMark, 0);
  EXPECT_EQ(+task().freeStringSpace, 32750 - 8);
}

// SUBSTR of a character field by two literals is pushed in one step; "+ 0"
// on the start forces the general path of field, numbers and call. Both must
// agree on the text, the error and the StringSpace left, wherever the call
// stands in the expression.
TEST_F(EvaluatorTest, FieldPartsAgreeWithTheGeneralPath) {
  // Negative, zero, fractional and very large starts and counts reach the edge cases of the start
  // and count rules on both paths.
  const char* numbers[] = {"-10000000000", "-3", "-0.5", "0", "0.9", "1", "1.5", "2",
                           "3",            "7",  "9.99", "10", "11", "10000000000"};
  // The SPACE shapes put the SUBSTR result right at the StringSpace limit, so both paths must
  // fail, or fit, at the same byte.
  const char* shapes[] = {
      "SUBSTR(%s, %s, %s)",
      "'<' + SUBSTR(%s, %s, %s) + '>'",
      "SUBSTR(%s, %s, %s) = 'ab'",
      "LEN(SUBSTR(%s, %s, %s)) + 0",
      "SPACE(32720) + SUBSTR(%s, %s, %s)",
      "SPACE(32722) + SUBSTR(%s, %s, %s)",
      "SPACE(32723) + SUBSTR(%s, %s, %s)",
      "SPACE(32730) + SUBSTR(%s, %s, %s)",
      "SUBSTR(SUBSTR(%s, %s, %s), 2, 3)",
  };
  // A plain character field, a memo field and an alias-qualified field.
  const char* fields[] = {"NAME", "NOTE", "T->NAME"};
  // A fixed seed makes every round repeatable.
  std::mt19937 random(20261213);
  auto pick = [&random](auto& list) {
    return list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random)];
  };
  auto format = [](const char* shape, const char* field, const std::string& start,
                   const char* count) {
    char text[200];
    std::snprintf(text, sizeof text, shape, field, start.c_str(), count);
    return std::string(text);
  };
  const std::string alphabet = "ab c";
  for (int round = 0; round < 600; ++round) {
    std::string name;
    // Names built from "ab c" hold blanks and runs of "ab", so comparisons with 'ab' and trimming
    // both have cases.
    for (int i = 0; i < 10; ++i) name += alphabet[random() % alphabet.size()];
    table_->set(1, name);
    const char* shape = pick(shapes);
    const char* field = pick(fields);
    const char* start = pick(numbers);
    const char* count = pick(numbers);
    const std::string fast = format(shape, field, start, count);
    // With "+ 0" the start is no longer a literal, so the one-step pattern does not match and the
    // general path runs.
    const std::string general = format(shape, field, std::string(start) + " + 0", count);
    // Errors are cleared before each evaluation so LastErrorCode belongs to that evaluation alone.
    engine_.ClearErrors();
    Result a = Eval(fast);
    const int32_t errorA = engine_.LastErrorCode();
    const int freeA = +task().freeStringSpace;
    engine_.ClearErrors();
    Result b = Eval(general);
    const int32_t errorB = engine_.LastErrorCode();
    ASSERT_EQ(a.ok, b.ok) << fast << " on " << name;
    EXPECT_EQ(errorA, errorB) << fast;
    EXPECT_EQ(a.type, b.type) << fast;
    EXPECT_EQ(a.text, b.text) << fast << " on " << name;
    EXPECT_EQ(a.number, b.number) << fast;
    EXPECT_EQ(a.logical, b.logical) << fast;
    // The free StringSpace left by each path must be equal as well as the values.
    EXPECT_EQ(freeA, +task().freeStringSpace) << fast;
  }
}

// A string literal compared next is read in place; "+ ''" forces the copy.
// Both agree on every comparison, either exact setting, and a StringSpace
// nearly full.
TEST_F(EvaluatorTest, ComparedLiteralsAgreeWithCopiedOnes) {
  const char* operators[] = {"=", "==", "<>", "#", "<", "<=", ">", ">="};
  // The SPACE(32740) sides fill the StringSpace almost to its end, so the literal's counted bytes
  // decide whether the comparison fits.
  const char* lefts[] = {"NAME", "TRIM(NAME)", "SUBSTR(NAME, 2, 3)", "SPACE(32740) + NAME",
                         "SPACE(32740)"};
  std::mt19937 random(7);
  const std::string alphabet = "ab ";
  // A random text of zero to `most` characters drawn from "ab ", so empty texts and trailing
  // blanks both occur.
  auto text = [&](size_t most) {
    std::string out(random() % (most + 1), ' ');
    for (char& c : out) c = alphabet[random() % alphabet.size()];
    return out;
  };
  for (int round = 0; round < 800; ++round) {
    table_->set(1, text(10));
    task().exactComparison = static_cast<int32_t>(random() % 2);
    const std::string literal = "'" + text(12) + "'";
    const std::string left = lefts[random() % std::size(lefts)];
    const std::string op = operators[random() % std::size(operators)];
    const std::string inPlace = left + " " + op + " " + literal;
    // Followed by "+ ''" the literal feeds a concatenation instead of a comparison, so it is
    // copied into the StringSpace.
    const std::string copied = left + " " + op + " (" + literal + " + '')";
    engine_.ClearErrors();
    Result a = Eval(inPlace);
    const int32_t errorA = engine_.LastErrorCode();
    const int freeA = +task().freeStringSpace;
    engine_.ClearErrors();
    Result b = Eval(copied);
    ASSERT_EQ(a.ok, b.ok) << inPlace;
    EXPECT_EQ(errorA, engine_.LastErrorCode()) << inPlace;
    EXPECT_EQ(a.logical, b.logical) << inPlace << " on " << table_->text(1);
    EXPECT_EQ(freeA, +task().freeStringSpace) << inPlace;
  }
  // Reset so that later tests start with inexact comparison.
  task().exactComparison = 0;
}

TEST_F(EvaluatorTest, RecordFunctionsReportTheCompileArea) {
  table_->state().recno = 7;
  table_->state().found = true;
  EXPECT_EQ(Eval("RECNO()").number, 7);
  EXPECT_EQ(Eval("SELECT()").number, 1);
  EXPECT_TRUE(Eval("FOUND()").logical);
  EXPECT_FALSE(Eval("EOF()").logical);
  EXPECT_FALSE(Eval("BOF()").logical);
  EXPECT_EQ(Eval("ALIAS()").text, "T");
  EXPECT_FALSE(Eval("DELETED()").logical);
  // DELETED() is true for either '*' or 'D' in the record's first byte.
  table_->state().record[0] = '*';
  EXPECT_TRUE(Eval("DELETED()").logical);
  table_->state().record[0] = 'D';
  EXPECT_TRUE(Eval("DELETED()").logical);
}

TEST_F(EvaluatorTest, TrimCountsRemovedBlanksWhenAsked) {
  wa()->trimmedBlankCounting = 1;
  wa()->trimmedBlankCounter = 0;
  // TRIM removes four blanks from "Miller    " and RTRIM two from "a  ", so the counter reaches 6.
  EXPECT_EQ(Eval("TRIM(NAME) + RTRIM('a  ')").text, "Millera");
  EXPECT_EQ(+wa()->trimmedBlankCounter, 6);
  wa()->trimmedBlankCounting = 0;
  Eval("TRIM(NAME)");
  // With counting off the counter keeps its value.
  EXPECT_EQ(+wa()->trimmedBlankCounter, 6);
}

TEST_F(EvaluatorTest, ExportsCompileAndEvaluateIntoTheResultItem) {
  struct Case {
    const char* text;
    uint16_t typeCode;
    uint16_t length;
  } cases[] = {
      {"NAME", kValueCharacter, 10}, {"COUNT", kValueDouble, 8}, {"FLAG", kValueLogical, 4},
      {"BORN", kValueDouble, 8},    {"DTOS(BORN)", kValueCharacter, 8},
  };
  VALUE* item = wa()->resultItem;
  ASSERT_NE(item, nullptr);
  for (const Case& c : cases) {
    // dbfCompile returns 1 and leaves the compiled block in the result item; the block is copied
    // because evaluation writes its result over that item.
    ASSERT_EQ(dbfCompile(wa(), c.text), 1) << c.text;
    VALUE block = *item;
    ASSERT_NE(block.data.ptr, nullptr);
    ASSERT_EQ(dbfEvalBlock(wa(), &block), 1) << c.text;
    EXPECT_EQ(+item->type, c.typeCode) << c.text;
    EXPECT_EQ(+item->length, c.length) << c.text;
    EXPECT_NE(+item->data.ptr, nullptr);
    // The test frees each compiled expression itself after evaluating it.
    FreeCompiled(static_cast<CompiledExpr*>(block.data.ptr));
  }
  // A failing evaluation: null data, type code 5.
  ASSERT_EQ(dbfCompile(wa(), "LEFT(NAME, -1)"), 1);
  VALUE block = *item;
  EXPECT_EQ(dbfEvalBlock(wa(), &block), 0);
  EXPECT_EQ(+item->type, kValueNull);
  EXPECT_EQ(+item->data.ptr, nullptr);
  FreeCompiled(static_cast<CompiledExpr*>(block.data.ptr));
  // No block at all: data cleared, type untouched.
  item->type = 0x400;
  item->data.ptr = item;
  VALUE empty{};
  EXPECT_EQ(dbfEvalBlock(wa(), &empty), 0);
  EXPECT_EQ(+item->data.ptr, nullptr);
  EXPECT_EQ(+item->type, 0x400);
  // A failing compile clears the item and returns 0.
  EXPECT_EQ(dbfCompile(wa(), "LEN("), 0);
  // The failed compile leaves no block pointer behind in the result item.
  EXPECT_EQ(+item->data.ptr, nullptr);
}

TEST_F(EvaluatorTest, FieldsOfAreasOutsideThisDriverUseTheEngineServices) {
  // Area 2 is registered with a table kind of another driver.
  WORKAREA* other = engine_.NewWorkArea(2);
  AreaEntry* areas = task().areaTable;
  areas[2].kind = 9;
  (void)other;
  // Static, so the captureless fieldText lambda can record the last name asked for.
  static std::string lastName;
  engine_.services().aliasToArea = [](const char* alias) -> uint16_t {
    return std::strcmp(alias, "OTHER") == 0 ? 2 : std::strcmp(alias, "T") == 0 ? 1 : 0;
  };
  engine_.services().fieldCount = []() -> uint16_t { return 2; };
  engine_.services().fieldNameByNumber = [](uint16_t n, int32_t) -> const char* {
    return n == 1 ? "CITY" : "SIZE";
  };
  engine_.services().fieldType = [](const char* name) -> const char* {
    return std::strcmp(name, "CITY") == 0 ? "C" : "N";
  };
  engine_.services().fieldLength = [](const char*) -> uint16_t { return 6; };
  engine_.services().fieldDecimals = [](const char*) -> int16_t { return 1; };
  engine_.services().fieldText = [](const char* name) -> const char* {
    lastName = name;
    return std::strcmp(name, "CITY") == 0 ? "Berlin" : "  12.5";
  };
  task().currentArea = 1;
  EXPECT_EQ(Eval("OTHER->CITY").text, "Berlin");
  // "  12.5" read as a number and doubled gives 25, and the field text call was made with the name
  // SIZE.
  EXPECT_EQ(Eval("OTHER->SIZE * 2").number, 25);
  EXPECT_EQ(lastName, "SIZE");
  EXPECT_EQ(Eval("STR(OTHER->SIZE * 2)").text, "        25");  // no driver field: defaults
  // Field reads through the services leave the current area and the lookup mark as they were.
  EXPECT_EQ(+task().currentArea, 1);
  EXPECT_EQ(+task().fieldLookupMark, 0);
}

}  // namespace
}  // namespace qrd::expr::testing
