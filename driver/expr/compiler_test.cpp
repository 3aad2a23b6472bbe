// Compiling: precedence, lexical rules, name matching, aliases, implicit
// arguments and the compile errors.
#include <string>

#include "driver/expr/expr_test_fixture.h"

namespace qrd::expr::testing {
namespace {

// Uses the shared ExprTest fixture, whose area 1 holds NAME, COUNT, FLAG and BORN as fields 1, 3,
// 4 and 5, plus AMOUNT, under the alias T.
class CompilerTest : public ExprTest {};

// Every binary operator associates left, ^ included, so 2^3^2 is (2^3)^2 = 64. ** binds tighter
// than *, so 2*3**2 = 18, and a zero divisor yields 0.
TEST_F(CompilerTest, PrecedenceAndLeftAssociation) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"2+3*4", 14},     {"2*3+4", 10},      {"10-4-3", 3},     {"100/10/5", 2},
      {"2^3^2", 64},     {"2**3*2", 16},     {"2*3**2", 18},    {"(2+3)*4", 20},
      {"7%4+1", 4},      {"2.5*2", 5},       {"-3+5", 2},       {"1/0", 0},
      {" 1 + ( 2 ) ", 3}, {"COUNT+AMOUNT", 165.45},
  };
  for (const Case& c : cases) {
    Result r = Eval(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.type, 'N') << c.text;
    EXPECT_DOUBLE_EQ(r.number, c.expected) << c.text;
  }
}

// The NOT forms bind to a single operand, the word forms TRUE, FALSE, AND, OR and not are
// accepted, and a number gives back a following dot.
TEST_F(CompilerTest, LogicalOperatorsConstantsAndPrefixNot) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {".T. .OR. .F. .AND. .F.", true},  // AND binds tighter than OR
      {"1=1 .AND. 2=3 .OR. 1=1", true},
      {"!FLAG .AND. FLAG", false},        // (!FLAG) .AND. FLAG
      {"!(FLAG .AND. .F.)", true},
      {"!FLAG = .F.", true},              // (!FLAG) = .F.
      {"1=1.AND.FLAG", true},             // 1 gives its "." back to .AND.
      {"COUNT=42.OR.FLAG", true},
      {"not FLAG", false},
      {".NOT.FLAG", false},
      {"!!FLAG", true},
      {"TRUE AND true", true},
      {".FALSE. OR FALSE", false},
      {".t.", true},
      {"1 < 2 AND 3 > 2", true},
      {"NAME=NAME", true},
      {"NAME = NAME", true},
      {"name==NAME", true},
      {"COUNT <> 41 .AND. COUNT # 41 .AND. COUNT != 41", true},
  };
  for (const Case& c : cases) {
    Result r = Eval(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.type, 'L') << c.text;
    EXPECT_EQ(r.logical, c.expected) << c.text;
  }
}

// Warning 7900 carries the text from the reversed operator on, e.g. "=> 42", and the stored source
// holds the fixed operator.
TEST_F(CompilerTest, ReversedComparisonIsFixedWithWarning) {
  for (const char* text : {"COUNT => 42", "COUNT =< 42"}) {
    engine_.ClearErrors();
    CompiledExpr* compiled = Compile(wa(), text);
    ASSERT_NE(compiled, nullptr) << text;
    ASSERT_EQ(engine_.errors().size(), 1u);
    EXPECT_EQ(engine_.errors()[0].code, 7900);
    EXPECT_EQ(engine_.errors()[0].text, std::string(text).substr(6));
    std::string fixed = SourceText(compiled);
    EXPECT_EQ(fixed.find("=>"), std::string::npos);
    EXPECT_EQ(fixed.find("=<"), std::string::npos);
    const uint8_t* value = Evaluate(wa(), compiled);
    ASSERT_NE(value, nullptr);
    EXPECT_NE(value[0], 0);  // 42 >= 42 and 42 <= 42
    FreeCompiled(compiled);
  }
}

// Function names may be cut to a prefix of four or more letters. Shorter prefixes and longer or
// unknown names fail with 6400.
TEST_F(CompilerTest, FunctionNamesAbbreviateToFourLettersOnly) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"SUBS(NAME,2,3)", "ill"},      {"subst(NAME, 2, 3)", "ill"},
      {"TRAN(COUNT,'999')", " 42"},    {"ALLT(NAME)", "Miller"},
      {"UPPE(NAME)", "MILLER    "},   {"STR(COUNT, 3, 0)", " 42"},
      {"TIMEO(750)", "12:30 pm"},     {"trim (NAME)", "Miller"},
  };
  for (const Case& c : cases) {
    Result r = Eval(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.text, c.expected) << c.text;
  }
  EXPECT_EQ(Eval("LEN(TIME())").number, 8);  // TIME is found before TIMEODAY
  for (const char* text : {"SUB(NAME,1,2)", "VA('1')", "ST(1)", "TRANSFORMX(1,'9')", "NOSUCH()"}) {
    EXPECT_EQ(CompileError(text), 6400) << text;
  }
}

// Both "->" and "." reach fields through the alias T or the FIELD keyword, in any case. An unknown
// alias gives 6300, and an unknown field gives 7400 with the name as the error text.
TEST_F(CompilerTest, AliasesAndFieldNames) {
  for (const char* text : {"T->NAME", "t->name", "T.NAME", "FIELD->NAME", "field.Name", "Name"}) {
    Result r = Eval(text);
    ASSERT_TRUE(r.ok) << text;
    EXPECT_EQ(r.text, "Miller    ") << text;
  }
  EXPECT_EQ(CompileError("X->NAME"), 6300);
  EXPECT_EQ(CompileError("NAMES"), 7400);
  EXPECT_EQ(engine_.errors().back().text, "NAMES");
  EXPECT_EQ(CompileError("T->NOSUCH = 1"), 7400);
}

// STR's defaults come from the last numeric field met inside the call. COUNT+AMOUNT uses AMOUNT's
// width 8 and 2 decimals, while AMOUNT+COUNT uses COUNT's width 5 with none.
TEST_F(CompilerTest, ImplicitArguments) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"STR(AMOUNT)", "  123.45"},          // length and decimals of AMOUNT
      {"STR(COUNT)", "   42"},
      {"STR(COUNT+AMOUNT)", "  165.45"},    // the last numeric field in the call
      {"STR(AMOUNT+COUNT)", "  165"},
      {"STR(1.5)", "         2"},          // task defaults: width 10, no decimals
      {"STR(AMOUNT, 10)", "    123.45"},
      {"STRZERO(COUNT)", "00042"},
      {"STR(LEN(STR(COUNT)))", "    5"},  // COUNT is referenced inside the outer call too
      {"STR(LEN(NAME))", "        10"},
      {"SUBSTR('abcdef', 3)", "cdef"},
      {"DTOC(BORN)", "12/31/1999"},
  };
  for (const Case& c : cases) {
    Result r = Eval(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.text, c.expected) << c.text;
  }
}

// Error text starts at the faulting position and is empty when the fault is at end of text, as in
// "(1+2". Every failure also leaves no block allocated.
TEST_F(CompilerTest, ErrorsCarryTheirCodeAndTextFromTheFaultOn) {
  struct Case {
    const char* text;
    int32_t code;
    const char* errorText;  // null: raised without text
  } cases[] = {
      {"'abc", 7600, "'abc"},
      {"NAME = \"abc", 7600, "\"abc"},
      {"(1+2", 7500, ""},
      {"1+2)", 7500, ")"},
      {"LEN(NAME", 7500, ""},
      {"1 +", 6900, "1 +"},
      {"", 6900, ""},
      {"1 2", 7200, "2"},
      {"COUNT @ 2", 7200, "@ 2"},
      {"@", 7400, "@"},
      {"LEN(NAME, 1)", 6600, nullptr},
      {"STR()", 6600, nullptr},
      {"NOSUCH(1)", 6400, nullptr},
      {"LEN(1)", 7700, nullptr},
      {"1 + 'a'", 7700, nullptr},
      {"FLAG + 1", 7700, nullptr},
      {"IIF(FLAG, 1, 'a')", 7700, nullptr},
      {"1, 2", 7100, ", 2"},
  };
  // LiveBlocks counts live allocations, so each failed compile can be shown to free everything.
  size_t blocks = engine_.LiveBlocks();
  for (const Case& c : cases) {
    EXPECT_EQ(CompileError(c.text), c.code) << c.text;
    if (c.errorText != nullptr && !engine_.errors().empty()) {
      EXPECT_EQ(engine_.errors().back().text, c.errorText) << c.text;
    }
    EXPECT_EQ(engine_.LiveBlocks(), blocks) << c.text;  // nothing left allocated
  }
}

TEST_F(CompilerTest, OperatorStackAndCodeRoomAreBounded) {
  // 63 parentheses plus the outer marker fill the 64-entry operator stack; the 64th parenthesis
  // overflows it with 7000.
  std::string nested64 = std::string(63, '(') + "1" + std::string(63, ')');
  EXPECT_EQ(CompileError(nested64), 0);
  std::string nested65 = std::string(64, '(') + "1" + std::string(64, ')');
  EXPECT_EQ(CompileError(nested65), 7000);
  // The source text and a literal of the same size cannot both fit.
  std::string huge = "'" + std::string(17000, 'x') + "'";
  EXPECT_EQ(CompileError(huge), 7000);
}

TEST_F(CompilerTest, AtMostNineteenPendingValues) {
  // Builds 1+(1+(...1)) with the given number of ones. Nineteen evaluate to 19, and twenty are
  // rejected with 7000.
  auto chain = [](int ones) {
    std::string text;
    for (int i = 1; i < ones; ++i) text += "1+(";
    text += "1";
    text += std::string(static_cast<size_t>(ones - 1), ')');
    return text;
  };
  Result r = Eval(chain(19));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.number, 19);
  EXPECT_EQ(CompileError(chain(20)), 7000);
}

// ResultType reports dates as 'D', and SingleFieldOf finds only a lone field reference; BORN+1 and
// -1 do not count. The area is 1 in each case.
TEST_F(CompilerTest, ResultTypeAndSourceOfTheBlock) {
  struct Case {
    const char* text;
    char type;
    uint16_t field;  // 0: not a single field reference
  } cases[] = {{"NAME", 'C', 1},   {"COUNT", 'N', 3}, {"FLAG", 'L', 4},
               {"BORN", 'D', 5},   {"BORN+1", 'D', 0}, {"-1", 'N', 0}};
  size_t blocks = engine_.LiveBlocks();
  for (const Case& c : cases) {
    CompiledExpr* compiled = Compile(wa(), c.text);
    ASSERT_NE(compiled, nullptr);
    EXPECT_EQ(ResultType(compiled), c.type) << c.text;
    EXPECT_STREQ(SourceText(compiled), c.text);
    EXPECT_EQ(CompiledArea(compiled), 1);
    uint16_t area = 0, field = 0;
    bool single = SingleFieldOf(compiled, &area, &field);
    EXPECT_EQ(single, c.field != 0) << c.text;
    if (single) {
      EXPECT_EQ(area, 1);
      EXPECT_EQ(field, c.field);
    }
    FreeCompiled(compiled);
  }
  EXPECT_EQ(engine_.LiveBlocks(), blocks);
}

}  // namespace
}  // namespace qrd::expr::testing
