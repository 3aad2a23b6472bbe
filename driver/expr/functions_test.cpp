// The built-in function library, as tables of expressions and results.
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "driver/expr/expr_test_fixture.h"
#include "driver/expr/like_pattern.h"
#include "driver/expr/order_hooks.h"

namespace qrd::expr::testing {
namespace {

// Runs on the ExprTest fixture: NAME is Miller padded to 10 bytes, AMOUNT is 123.45, COUNT is 42,
// FLAG is true and BORN is 19991231.
class FunctionsTest : public ExprTest {};

struct TextCase {
  const char* text;
  std::string expected;
};

// ASSERT stops at the first case whose evaluation fails, since a failed Result has no text to
// compare. Each message carries the case text.
void ExpectTexts(const std::vector<TextCase>& cases,
                 const std::function<Result(const std::string&)>& eval) {
  for (const TextCase& c : cases) {
    Result r = eval(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.text, c.expected) << c.text;
  }
}

TEST_F(FunctionsTest, StringFunctions) {
  // These cases check the bounds rules. A SUBSTR start below 1 counts as 1. A start past the end
  // or a negative count gives empty text. A count past the end is cut, so SUBSTR('abcdef', 5, 9)
  // keeps only ef. Padding uses the first fill character, or a blank when the fill is empty, and
  // PADC puts the odd extra character on the right. CHR(321) gives the same letter as CHR(65), 321
  // - 256. L2BIN(258) puts the low byte first.
  ExpectTexts(
              {
                  {"SUBSTR('abc', 10, 2)", ""},      {"SUBSTR('abcdef', 0, 2)", "ab"},
                  {"SUBSTR('abcdef', 5, 9)", "ef"},  {"SUBSTR('abc', 2, -1)", ""},
                  {"LEFT('abc', 5)", "abc"},         {"LEFT('abc', 0)", ""},
                  {"RIGHT('abc', 2)", "bc"},         {"RIGHT('abc', 9)", "abc"},
                  {"RIGHT('abc', -1)", ""},          {"ALLTRIM('  a b  ')", "a b"},
                  {"LTRIM('  a ')", "a "},           {"RTRIM('  a ')", "  a"},
                  {"PADL('ab', 5, '*')", "***ab"},   {"PADR('ab', 5, '')", "ab   "},
                  {"PADC('ab', 6, '-=')", "--ab--"}, {"PADC('ab', 5, '-')", "-ab--"},
                  {"PADL('abcdef', 3, 'x')", "abc"}, {"PADR('ab', -2, 'x')", ""},
                  {"CHR(65) + CHR(321)", "AA"},      {"SPACE(3)", "   "},
                  {"QMCHAR(2)", "  "},               {"SPACE(0)", ""},
                  {"UPPER('abc\xe4\xdf')", "ABC\xc4\xdf"},
                  {"LOWER('ABC\xc4')", "abc\xe4"},
                  {"L2BIN(258)", std::string("\x02\x01\x00\x00", 4)},
                  {"I2BIN(-1)", "\xff\xff"},
              },
              [this](const std::string& t) { return Eval(t); });
  // AT and RAT give the 1-based position of the first and last occurrence, and 0 when either text
  // is empty or there is no match. LEN(NAME) is the field width, 10, not the trimmed length. VAL
  // of non-numeric text is 0.
  struct NumberCase {
    const char* text;
    double expected;
  } numbers[] = {
      {"AT('b', 'abcb')", 2},  {"RAT('b', 'abcb')", 4}, {"AT('', 'abc')", 0},
      {"AT('a', '')", 0},      {"RAT('', 'abc')", 0},   {"AT('x', 'abc')", 0},
      {"LEN(NAME)", 10},       {"LEN('')", 0},          {"VAL('12.5')", 12.5},
      {"VAL('  -3')", -3},     {"VAL('abc')", 0},       {"VAL(NAME)", 0},
  };
  for (const NumberCase& c : numbers) {
    Result r = Eval(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_DOUBLE_EQ(r.number, c.expected) << c.text;
  }
}

// These fail quietly: no result comes back, yet the engine's error list stays empty.
TEST_F(FunctionsTest, NegativeCountsFailWithoutMessage) {
  for (const char* text : {"LEFT('abc', -1)", "QMCHAR(-1)", "SPACE(-5)"}) {
    engine_.ClearErrors();
    EXPECT_FALSE(Eval(text).ok) << text;
    EXPECT_TRUE(engine_.errors().empty()) << text;
  }
}

// Widths larger than the StringSpace raise error 7000 instead of truncating. The last two widths
// are even beyond a 32-bit int.
TEST_F(FunctionsTest, HugeWidthsExhaustTheStringSpace) {
  for (const char* text : {"STR(1, 40000, 0)", "STRZERO(1, 2147483647, 0)",
                           "PADL('a', 1000000000000, 'x')", "SPACE(10000000000)"}) {
    EXPECT_EQ(EvalError(text), 7000) << text;
  }
}

TEST_F(FunctionsTest, NumberFormatting) {
  ExpectTexts(
              {
                  {"STR(12345.00, 7, 2)", "  12345"},  // zero decimals dropped to fit
                  {"STR(12345.67, 7, 2)", "*******"},
                  {"STR(-1.5, 6, 1)", "  -1.5"},
                  {"STR(2.345, 5, 2)", " 2.35"},
                  {"STR(1, 0, 0)", ""},
                  {"STR(1, 130, 0)", std::string(129, ' ').append("1")},
                  {"STRZERO(42, 5, 0)", "00042"},
                  {"STRZERO(-12, 6, 0)", "000-12"},
              },
              [this](const std::string& t) { return Eval(t); });
}

// SOUNDEX keeps the first letter followed by three digits padded with 0. It skips a leading blank
// and hyphens, and gives 0000 when there is no letter. TIMEODAY takes minutes after midnight: 750
// is 12 h 30 min, shown as 12:30 pm, and 0 is 12:00 am.
TEST_F(FunctionsTest, SoundexAndTimeOfDay) {
  ExpectTexts(
              {
                  {"SOUNDEX('Robert')", "R163"},   {"SOUNDEX('Rupert')", "R163"},
                  {"SOUNDEX('')", "0000"},         {"SOUNDEX('12 !')", "0000"},
                  {"SOUNDEX('Tymczak')", "T522"},  {"SOUNDEX('Lee')", "L000"},
                  {"SOUNDEX(' o-neil')", "O540"},  {"SOUNDEX('Pfister')", "P236"},
                  {"TIMEODAY(0)", "12:00 am"},     {"TIMEODAY(750)", "12:30 pm"},
                  {"TIMEODAY(1439)", "11:59 pm"},  {"TIMEODAY(65)", "01:05 am"},
                  {"TIMEODAY(720)", "12:00 pm"},   {"TIMEODAY(780)", "01:00 pm"},
              },
              [this](const std::string& t) { return Eval(t); });
}

// The fixture's picture MM/DD/YYYY drives DTOC and CTOD, while DTOC(BORN, 1) gives CCYYMMDD. Blank
// or empty text converts to the empty date, which DTOS shows as eight blanks.
TEST_F(FunctionsTest, DatesWithPictureEpochAndMonthNames) {
  ExpectTexts(
              {
                  {"DTOS(BORN)", "19991231"},
                  {"DTOC(BORN, 1)", "19991231"},
                  {"DTOC(BORN)", "12/31/1999"},
                  {"DTOS(CTOD('12/31/1999'))", "19991231"},
                  {"DTOS(CTOD('2/3/2001'))", "20010203"},
                  {"DTOS(CTOD('  /  /    '))", "        "},
                  {"DTOS(CTOD(''))", "        "},
                  {"DTOS(STOD('20000229'))", "20000229"},
                  {"DTOS(STOD('        '))", "        "},
                  {"DTOC(CTOD('01/15/2000') + 30)", "02/14/2000"},
              },
              [this](const std::string& t) { return Eval(t); });
  // Two-digit years: with epoch 0, the year 49 falls in the 1900s. With epoch 1950, years below 50
  // move to the next century, so 49 gives 2049 and 50 stays 1950. MMM accepts a month name, and
  // one-digit day and month parts are accepted.
  struct Case {
    const char* picture;
    int epoch;
    const char* text;
    const char* expected;
  } cases[] = {
      {"MM/DD/YY", 0, "03/12/49", "19490312"},    {"MM/DD/YY", 1950, "03/12/49", "20490312"},
      {"MM/DD/YY", 1950, "03/12/50", "19500312"}, {"DD MMM CCYY", 0, "12 Mar 2002", "20020312"},
      {"DD.MM.CCYY", 0, "1.3.2002", "20020301"},
  };
  for (const Case& c : cases) {
    std::strcpy(task().datePicture, c.picture);
    task().epoch = static_cast<uint16_t>(c.epoch);
    Result r = Eval(std::string("DTOS(CTOD('") + c.text + "'))");
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.text, c.expected) << c.picture << " " << c.text << " epoch " << c.epoch;
  }
  // The picture is restored because the loop left DD.MM.CCYY in the task. Each invalid text below
  // then raises 7300 and gives no result.
  std::strcpy(task().datePicture, "MM/DD/YYYY");
  for (const char* text : {"CTOD('02/30/2000')", "CTOD('hello')", "STOD('2000XX01')",
                           "STOD('200001')"}) {
    EXPECT_EQ(EvalError(text), 7300) << text;
    EXPECT_FALSE(Eval(text).ok) << text;
  }
  // An empty date gives year 0.
  struct NumberCase {
    const char* text;
    double expected;
  } parts[] = {{"DAY(BORN)", 31}, {"MONTH(BORN)", 12}, {"YEAR(BORN)", 1999},
               {"YEAR(STOD('        '))", 0}};
  for (const NumberCase& c : parts) EXPECT_EQ(Eval(c.text).number, c.expected) << c.text;
  // DATE() depends on the clock, so only its type and the leading century digits are checked;
  // TIME() is checked only for its eight-character length.
  Result today = Eval("DATE()");
  ASSERT_TRUE(today.ok);
  EXPECT_EQ(today.type, 'D');
  EXPECT_EQ(today.text.substr(0, 2), "20");
  EXPECT_EQ(Eval("TIME()").text.size(), 8u);
}

// EMPTY treats blank or empty text, 0, .F. and the empty date as empty, but not NAME, COUNT or
// BORN. For the non-blank NAME, ISNULL's result is the opposite of its second argument. IF behaves
// like IIF.
TEST_F(FunctionsTest, EmptyIsNullAndIif) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"EMPTY('  ')", true},          {"EMPTY('')", true},           {"EMPTY(NAME)", false},
      {"EMPTY(0)", true},             {"EMPTY(COUNT)", false},       {"EMPTY(.F.)", true},
      {"EMPTY(BORN)", false},         {"EMPTY(STOD(''))", true},     {"ISNULL('  ', .T.)", true},
      {"ISNULL(NAME, .T.)", false},   {"ISNULL(NAME, .F.)", true},   {"ISNULL(STOD(''), .T.)", true},
      {"IIF(FLAG, .F., .T.)", false}, {"IF(.F., .F., .T.)", true},
  };
  for (const Case& c : cases) {
    Result r = Eval(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.logical, c.expected) << c.text;
  }
  // IIF returns the chosen branch with that branch's own type and length: text, a number, or a
  // date that comes out as CCYYMMDD text.
  EXPECT_EQ(Eval("IIF(FLAG, 'yes', 'no')").text, "yes");
  EXPECT_EQ(Eval("IIF(!FLAG, 'yes', 'no')").text, "no");
  EXPECT_EQ(Eval("IIF(.F., 1, 2)").number, 2);
  EXPECT_EQ(Eval("IIF(.T., BORN, BORN + 1)").text, "19991231");
  EXPECT_EQ(Eval("'<' + IIF(.F., 'a', 'bcd') + '>'").text, "<bcd>");
}

// In LIKE, % matches any run of characters and _ matches exactly one. Empty text fails even
// against %, and '%ab' tries only the first occurrence of ab, so 'abab' fails. SQLLIKE's third
// argument is the escape character: escaping an ordinary character makes the match fail, and an
// empty escape means no escaping.
TEST_F(FunctionsTest, LikePatterns) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"'abab' LIKE '%ab'", false},  // first occurrence only
      {"'abc' LIKE 'a_c'", true},
      {"'abc' LIKE 'a%'", true},
      {"'abc' LIKE '%'", true},
      {"'abc' LIKE 'ab'", false},
      {"'abc' LIKE '_%c'", true},
      {"'abc' LIKE '____'", false},
      {"'' LIKE '%'", false},
      {"'abc' LIKE ''", false},
      {"NAME LIKE 'Mil%'", true},
      {"SQLLIKE('a%c', 'a\\%c', '\\')", true},
      {"SQLLIKE('abc', 'a\\%c', '\\')", false},
      {"SQLLIKE('abc', 'a\\bc', '\\')", false},  // escape before an ordinary character
      {"SQLLIKE('a\\c', 'a\\\\c', '\\')", true},
      {"SQLLIKE('a_c', 'a!_c', '!')", true},
      {"SQLLIKE('abc', 'a_c', '')", true},
  };
  for (const Case& c : cases) {
    Result r = Eval(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.logical, c.expected) << c.text;
  }
  // With likeTrims set, NAME's trailing blanks are not counted, so Miller ends in er; with it
  // cleared, the blanks make the match fail.
  task().likeTrims = 1;
  EXPECT_TRUE(Eval("NAME LIKE '%er'").logical);
  task().likeTrims = 0;
  EXPECT_FALSE(Eval("NAME LIKE '%er'").logical);
}

// The pattern has 2001 % segments and the text is 200000 characters long; the two-second bound
// fails if matching time grows with segments times text length.
TEST(LikePattern, NeverBacktracks) {
  std::string text(200000, 'a');
  std::string pattern;
  for (int i = 0; i < 2000; ++i) pattern += "%a";
  pattern += "%b";
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(LikeMatch(text, pattern, -1, false));
  EXPECT_TRUE(LikeMatch(text + "b", pattern, -1, false));
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(elapsed, std::chrono::seconds(2));
}

// DESCEND goes through the engine's descendKey, here 255 minus each byte, so A (65) becomes 190
// (0xBE). QM_VFGET reads through fieldText and cuts or blank-pads the text to the width. The order
// functions give 0 or empty text here, since this test sets no order hooks.
TEST_F(FunctionsTest, EngineBackedFunctions) {
  engine_.services().descendKey = [](TaskContext*, char* text) {
    for (; *text != 0; ++text) *text = static_cast<char>(255 - static_cast<uint8_t>(*text));
  };
  engine_.services().fieldText = [](const char* name) -> const char* {
    return std::strcmp(name, "NAME") == 0 ? "Miller" : "";
  };
  EXPECT_EQ(Eval("DESCEND('AB')").text, "\xbe\xbd");
  EXPECT_EQ(Eval("QM_VFGET(NAME, 4)").text, "Mill");
  EXPECT_EQ(Eval("QM_VFGET(NAME , 8)").text, "Miller  ");
  EXPECT_EQ(Eval("ORDER()").number, 0);
  EXPECT_EQ(Eval("ORDKEY()").text, "");
  EXPECT_EQ(Eval("INDEXKEY()").text, "");
  EXPECT_EQ(Eval("QKEYVAL('BYNAME')").text, "");
}

// The previous hooks are saved and reinstalled at the end so later tests see the order layer as it
// was.
TEST_F(FunctionsTest, OrderFunctionsAskTheOrderLayer) {
  OrderHooks hooks;
  hooks.currentOrder = [](WORKAREA*) -> uint16_t { return 2; };
  hooks.currentKeyExpression = [](WORKAREA*) { return std::string("UPPER(NAME)"); };
  // The key text comes back with a type letter: 'D' stays CCYYMMDD text, 'N' text is read as a
  // double, and 'L' text as a logical. An unknown tag returns false, which QKEYVAL shows as empty
  // text.
  hooks.currentKey = [](WORKAREA*, const char* tag, char* type, std::string* key) {
    if (std::strcmp(tag, "BYDATE") == 0) {
      *type = 'D';
      *key = "20010203";
      return true;
    }
    if (std::strcmp(tag, "BYCOUNT") == 0) {
      *type = 'N';
      *key = "   42.5";
      return true;
    }
    if (std::strcmp(tag, "BYFLAG") == 0) {
      *type = 'L';
      *key = "T";
      return true;
    }
    return false;
  };
  OrderHooks saved = InstalledOrderHooks();
  InstallOrderHooks(hooks);
  EXPECT_EQ(Eval("ORDER()").number, 2);
  EXPECT_EQ(Eval("INDEXKEY()").text, "UPPER(NAME)");
  Result date = Eval("QKEYVAL('BYDATE')");
  EXPECT_EQ(date.type, 'D');
  EXPECT_EQ(date.text, "20010203");
  EXPECT_EQ(Eval("QKEYVAL('BYCOUNT')").number, 42.5);
  EXPECT_TRUE(Eval("QKEYVAL('BYFLAG')").logical);
  EXPECT_EQ(Eval("QKEYVAL('NONE')").text, "");
  InstallOrderHooks(saved);
}

}  // namespace
}  // namespace qrd::expr::testing
