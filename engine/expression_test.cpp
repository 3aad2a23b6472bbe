// Expressions compiled and evaluated through the qm_ calls against real
// tables: result types and texts, memo and variable fields, other areas,
// descending keys and compile errors with their place.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine_test_support.h"

namespace qm::testing {
namespace {

// Checks the qm_ expression calls end to end. Each test creates a table through the EngineTest
// helpers, appends records, positions to one, and compares what Eval gives for an expression on
// that current record. Eval compiles, evaluates and frees in one go, and turns either failure into
// a marker text carrying qm_ErrorCode, so a case table can compare texts alone. Result pairs that
// text with the type letter qm_Eval reported, which stays 0 for a marker. A table must be open
// before qm_Compile.
struct Result {
  std::string text;
  char type = 0;
};

class ExpressionTest : public EngineTest {
 protected:
  // Evaluates on the current record; "<compile error N>" or "<eval error N>"
  // when that failed.
  Result Eval(const std::string& text) {
    QmExpression* expression = qm_Compile(text.c_str());
    if (expression == nullptr) return {"<compile error " + std::to_string(qm_ErrorCode()) + ">"};
    char buffer[256];
    char type = 0;
    // qm_Eval returns the full text length, or -1 on failure; the 256-byte buffer receives at most
    // 255 bytes and a zero.
    int32_t length = qm_Eval(expression, buffer, sizeof buffer, &type);
    qm_FreeCompiled(expression);
    if (length < 0) return {"<eval error " + std::to_string(qm_ErrorCode()) + ">"};
    return {std::string(buffer, static_cast<size_t>(length)), type};
  }

  // Appends one blank record and fills it through qm_PutField, which parses the price as a number,
  // the date as eight digits and the flag by its first letter; an empty born text leaves the date
  // blank.
  void AddPerson(const char* name, const char* price, const char* born, const char* live) {
    ASSERT_EQ(qm_AppendBlank(), 1);
    ASSERT_EQ(qm_PutField("NAME", name), 1) << qm_ErrorText();
    ASSERT_EQ(qm_PutField("PRICE", price), 1) << qm_ErrorText();
    ASSERT_EQ(qm_PutField("BORN", born), 1) << qm_ErrorText();
    ASSERT_EQ(qm_PutField("LIVE", live), 1) << qm_ErrorText();
  }
};

TEST_F(ExpressionTest, ResultsComeWithTheirTypes) {
  ASSERT_GT(CreatePeople("people.dbf"), 0) << qm_ErrorText();
  AddPerson("Anna", "12.5", "20000101", "T");
  // NAME is 20 wide, so its raw text keeps the trailing blanks that TRIM removes; PRICE / 4 is
  // 12.5 / 4 = 3.125. NAME = 'An' is true while 'An' = NAME is false: equality is expected to hold
  // when the right side is a prefix of the left.
  const struct {
    const char* expression;
    const char* text;
    char type;
  } cases[] = {
      {"NAME", "Anna                ", 'C'},
      {"UPPER(TRIM(NAME)) + '!'", "ANNA!", 'C'},
      {"SUBSTR(NAME, 2, 2)", "nn", 'C'},
      {"PRICE * 2", "25", 'N'},
      {"PRICE / 4", "3.125", 'N'},
      {"LEN(NAME)", "20", 'N'},
      {"BORN", "20000101", 'D'},
      {"BORN + 31", "20000201", 'D'},
      {"BORN - 1", "19991231", 'D'},
      {"DTOS(BORN)", "20000101", 'C'},
      {"YEAR(BORN)", "2000", 'N'},
      {"LIVE", "T", 'L'},
      {"LIVE .AND. PRICE > 20", "F", 'L'},
      {"NAME = 'An'", "T", 'L'},
      {"'An' = NAME", "F", 'L'},
      {"IIF(LIVE, 'yes', 'no')", "yes", 'C'},
      {"RECNO()", "1", 'N'},
      {"STR(PRICE)", "   12.50", 'C'},
  };
  for (const auto& c : cases) {
    Result result = Eval(c.expression);
    EXPECT_EQ(result.text, c.text) << c.expression << ": " << qm_ErrorText();
    EXPECT_EQ(result.type, c.type) << c.expression;
  }

  ASSERT_EQ(qm_AppendBlank(), 1);
  EXPECT_EQ(Eval("BORN").text, "") << "a blank date has no text";
  EXPECT_EQ(Eval("EMPTY(BORN)").text, "T");
}

TEST_F(ExpressionTest, ConditionsFollowTheCurrentRecord) {
  ASSERT_GT(CreatePeople("people.dbf"), 0) << qm_ErrorText();
  AddPerson("Anna", "12.5", "20000101", "T");
  AddPerson("Bert", "3", "19991231", "F");
  AddPerson("Cleo", "40", "", "T");
  // Compiled once and evaluated on each record in turn: Anna is alive and 12.5 < 20, Bert is not
  // alive and Cleo's 40 is too high, so only Anna matches.
  QmExpression* cheap_and_alive = qm_Compile("LIVE .AND. PRICE < 20");
  ASSERT_NE(cheap_and_alive, nullptr) << qm_ErrorText();
  std::string matches;
  for (qm_GoTop(); !qm_Eof(); qm_Skip(1)) {
    int32_t result = qm_EvalBool(cheap_and_alive);
    ASSERT_GE(result, 0) << qm_ErrorText();
    if (result == 1) matches += Field("NAME");
  }
  EXPECT_EQ(matches, "Anna");
  qm_FreeCompiled(cheap_and_alive);

  QmExpression* name = qm_Compile("NAME");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(qm_EvalBool(name), -1);
  EXPECT_EQ(qm_ErrorCode(), 6700) << "a character result is no condition";
  qm_FreeCompiled(name);
  qm_FreeCompiled(nullptr);
}

// The evaluator reads memo fields through the engine's memo-text service.
TEST_F(ExpressionTest, MemoFieldsReadTheirText) {
  static const QmFieldDef kFields[] = {{"WORD", 'C', 10, 0}, {"NOTE", 'M', 10, 0}};
  ASSERT_GT(qm_Create(Path("memo.dbf").c_str(), nullptr, 2, kFields, QM_NTX), 0) << qm_ErrorText();
  ASSERT_EQ(qm_AppendBlank(), 1);
  ASSERT_EQ(qm_Replace("NOTE", 3072, "house; home"), 1) << qm_ErrorText();
  ASSERT_EQ(qm_AppendBlank(), 1);

  qm_Go(1);
  EXPECT_EQ(Eval("NOTE").text, "house; home");
  EXPECT_EQ(Eval("'home' $ NOTE").text, "T");
  EXPECT_EQ(Eval("LEN(NOTE)").text, "11");
  qm_Go(2);
  EXPECT_EQ(Eval("NOTE").text, " ") << "an empty memo reads as one blank";
  EXPECT_EQ(Eval("'home' $ NOTE").text, "F");
}

// Variable fields are read through the engine's field-type and field-text
// services.
TEST_F(ExpressionTest, VariableFieldsReadThroughTheFieldServices) {
  static const QmFieldDef kFields[] = {{"TEXT", 'V', 12, 0}, {"COUNT", 'I', 4, 0}};
  ASSERT_GT(qm_Create(Path("var.dbf").c_str(), nullptr, 2, kFields, QM_NTX), 0) << qm_ErrorText();
  ASSERT_EQ(qm_AppendBlank(), 1);
  ASSERT_EQ(qm_PutField("TEXT", "Haus"), 1) << qm_ErrorText();
  ASSERT_EQ(qm_PutFieldNumber("COUNT", 41), 1) << qm_ErrorText();

  EXPECT_EQ(Eval("TRIM(TEXT) + '!'").text, "Haus!");
  Result raw = Eval("COUNT");
  EXPECT_EQ(raw.text, "41") << raw.type;
  Result count = Eval("COUNT + 1");
  EXPECT_EQ(count.text, "42");
  EXPECT_EQ(count.type, 'N');
}

TEST_F(ExpressionTest, FieldsOfOtherAreasByAlias) {
  int32_t people = CreatePeople("people.dbf");
  ASSERT_GT(people, 0) << qm_ErrorText();
  AddPerson("Anna", "1", "", "T");
  // The pets table takes the next two AddPerson calls, leaving Tom, the last appended, as its
  // current record: PETS->NAME reads Tom and PRICE + pets.PRICE is 1 + 3 = 4.
  int32_t pets = CreatePeople("pets.dbf", "PETS");
  ASSERT_GT(pets, 0) << qm_ErrorText();
  AddPerson("Rex", "2", "", "F");
  AddPerson("Tom", "3", "", "F");

  qm_Select(people);
  EXPECT_EQ(Eval("TRIM(NAME) + '/' + TRIM(PETS->NAME)").text, "Anna/Tom");
  EXPECT_EQ(Eval("PRICE + pets.PRICE").text, "4");
  qm_Select(pets);
  qm_GoTop();
  qm_Select(people);
  EXPECT_EQ(Eval("TRIM(PETS->NAME)").text, "Rex") << "the other area's current record counts";
  EXPECT_EQ(Eval("FIELD->PRICE").text, "1");
  // An alias with no open table fails at compile time, not at evaluation.
  EXPECT_EQ(Eval("NOBODY->NAME").text, "<compile error 6300>");
}

TEST_F(ExpressionTest, DescendReversesTheOrderOfTexts) {
  ASSERT_GT(CreatePeople("people.dbf"), 0) << qm_ErrorText();
  AddPerson("Anna", "1", "", "T");
  // DescendKeyService turns each byte b into 256 - b, so a larger original byte gives a smaller
  // result: DESCEND('A') sorts after DESCEND('B'), and applying it twice restores the text.
  EXPECT_EQ(Eval("DESCEND('AB')").text, "\xBF\xBE");
  EXPECT_EQ(Eval("DESCEND('A') > DESCEND('B')").text, "T");
  EXPECT_EQ(Eval("DESCEND('AB') > DESCEND('AC')").text, "T");
  EXPECT_EQ(Eval("DESCEND(DESCEND(TRIM(NAME)))").text, "Anna");
}

TEST_F(ExpressionTest, CompileErrorsNameTheirPlace) {
  ASSERT_GT(CreatePeople("people.dbf"), 0) << qm_ErrorText();
  const struct {
    const char* expression;
    int32_t error;
    int32_t position;
  } cases[] = {
      {"PRICE > 1 .AND. COLOUR = 'red'", 7400, 16},
      {"UPPER(NAME = 'X'", 7500, 16},
      {"NAME = 'abc", 7600, 7},
      {"PRICE ~ 2", 7200, 6},
      {"FROBNICATE(NAME)", 6400, -1},
      {"NAME = 1", 7700, -1},
      {"PRICE * ", 6900, 8},
  };
  // Positions traced through ErrorPosition: the driver's rest COLOUR = 'red' is 14 of 30
  // characters, so 30 - 14 = 16; NAME = 'abc gives 11 - 4 = 7; PRICE * ends at 8, the text's
  // length; -1 means the detail was no tail of the text.
  for (const auto& c : cases) {
    qm_ClearError();
    EXPECT_EQ(qm_Compile(c.expression), nullptr) << c.expression;
    EXPECT_EQ(qm_ErrorCode(), c.error) << c.expression << ": " << qm_ErrorText();
    EXPECT_EQ(qm_ErrorPosition(), c.position) << c.expression << ": " << qm_ErrorText();
  }

  // A fixable operator compiles with a warning left as the last error.
  qm_ClearError();
  QmExpression* fixed = qm_Compile("PRICE => 0");
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(qm_ErrorCode(), 7900);
  // The position is reset to -1 at the start of every qm_Compile and set only when the compile
  // fails, so a compile that succeeds with a warning keeps -1.
  EXPECT_EQ(qm_ErrorPosition(), -1);
  qm_FreeCompiled(fixed);
}

TEST_F(ExpressionTest, AnExpressionNeedsItsTable) {
  EXPECT_EQ(qm_Compile("1 + 1"), nullptr);
  EXPECT_EQ(qm_ErrorCode(), 3200);
  ASSERT_GT(CreatePeople("people.dbf"), 0) << qm_ErrorText();
  QmExpression* expression = qm_Compile("1 + 1");
  ASSERT_NE(expression, nullptr);
  ASSERT_EQ(qm_Close(), 1);
  // The compiled code outlives the table: Evaluate finds no work area for the stored area number
  // and fails with the same code.
  EXPECT_EQ(qm_Eval(expression, nullptr, 0, nullptr), -1);
  EXPECT_EQ(qm_ErrorCode(), 3200);
  qm_FreeCompiled(expression);
}

}  // namespace
}  // namespace qm::testing
