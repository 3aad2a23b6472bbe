// TRANSFORM pictures: functions and templates for each value type.
#include <string>

#include "driver/expr/expr_test_fixture.h"

namespace qrd::expr::testing {
namespace {

class TransformTest : public ExprTest {};

TEST_F(TransformTest, PicturesOfEveryValueType) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      // Character values.
      {"TRANSFORM('abc', '@!')", "ABC"},
      {"TRANSFORM('abcdef', 'XX-XX')", "ab-de"},   // a literal consumes a character
      {"TRANSFORM('abcd', '@R XX-XX')", "ab-cd"},  // not with the function R
      {"TRANSFORM('ab', 'XXXX')", "abXX"},         // the template stays where the value ends
      {"TRANSFORM('abc', '@! AA')", "AB"},
      {"TRANSFORM('abc', '!!!')", "abc"},
      {"TRANSFORM('abc', '')", "abc"},
      {"TRANSFORM('12.5', '@N 99.9')", "12.5"},
      // Logical values.
      {"TRANSFORM(.T., 'L')", "T"},
      {"TRANSFORM(.F., 'L')", "F"},
      {"TRANSFORM(.F., 'Y')", "N"},
      {"TRANSFORM(.T., '@Y')", "Y"},
      {"TRANSFORM(.T., '@L Y')", "Y"},
      // Numbers.
      {"TRANSFORM(1234.5, '9,999.99')", "1,234.50"},
      {"TRANSFORM(5, '9,999.99')", "    5.00"},
      {"TRANSFORM(-123.45, '9,999.99')", " -123.45"},
      {"TRANSFORM(42, '999')", " 42"},
      {"TRANSFORM(42, '')", ""},
      {"TRANSFORM(0, '@Z 999')", "   "},
      {"TRANSFORM(42, '@B 9999')", "42"},
      {"TRANSFORM(5, '@C 999')", "  5CR"},
      {"TRANSFORM(-5, '@C 999')", " -5"},
      {"TRANSFORM(-5, '@X 999')", "  5DR"},
      {"TRANSFORM(-5, '@( 999')", " (5)"},
      {"TRANSFORM(-123, '@( 999')", "(123)"},
      {"TRANSFORM(42, '***')", "*42"},
      {"TRANSFORM(42, '*999')", "**42"},
      {"TRANSFORM(42, '$999')", " $42"},
      {"TRANSFORM(42, '@$ 999')", " $42"},
      {"TRANSFORM(12345, '999')", "***"},
      // Date values, in the task's date picture.
      {"TRANSFORM(BORN, '')", "12/31/1999"},
      {"TRANSFORM(STOD(''), '@D')", "  /  /    "},
  };
  for (const Case& c : cases) {
    Result r = Eval(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.text, c.expected) << c.text;
  }
}

}  // namespace
}  // namespace qrd::expr::testing
