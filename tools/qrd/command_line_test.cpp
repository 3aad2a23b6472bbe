/*
 * Tests the command-line parsing functions on their own, with no table involved. The accepted
 * cases check that each field-definition form gives the right name, type, length and decimals. The
 * refused cases check that each bad form returns a message containing a given fragment. Further
 * tests cover assignment splitting, the record-number range, and how SplitArgs and ArgumentProblem
 * treat positional counts, flags and value options. The table-driven loops stream the input text
 * into each failure so the failing case can be identified.
 */
#include "tools/qrd/command_line.h"

#include <gtest/gtest.h>

namespace qrd {
namespace {

TEST(ParseFieldDefinitionTest, AcceptsEveryTypeWithItsSize) {
  struct Case {
    const char* text;
    const char* name;
    char type;
    int length;
    int decimals;
  };
  // These cases cover lower-case names and types, the limits of 32767 for C and length 2 with no
  // decimals for N, and fixed-length types given with or without their length. "A_1234567B" is
  // exactly 10 characters, the longest name allowed.
  const Case cases[] = {
      {"name:c:20", "NAME", 'C', 20, 0},      {"PRICE:N:8:2", "PRICE", 'N', 8, 2},
      {"RATE:F:10:8", "RATE", 'F', 10, 8},    {"SMALL:N:2", "SMALL", 'N', 2, 0},
      {"BIG:C:32767", "BIG", 'C', 32767, 0},  {"BORN:D", "BORN", 'D', 8, 0},
      {"BORN:d:8", "BORN", 'D', 8, 0},        {"LIVE:L", "LIVE", 'L', 1, 0},
      {"NOTE:M", "NOTE", 'M', 10, 0},         {"A_1234567B:C:1", "A_1234567B", 'C', 1, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<FieldDefinition> definition = ParseFieldDefinition(c.text, &error);
    ASSERT_TRUE(definition) << c.text << ": " << error;
    EXPECT_EQ(definition->name, c.name) << c.text;
    EXPECT_EQ(definition->type, c.type) << c.text;
    EXPECT_EQ(definition->length, c.length) << c.text;
    EXPECT_EQ(definition->decimals, c.decimals) << c.text;
  }
}

TEST(ParseFieldDefinitionTest, RefusesBadDefinitionsWithAMessageThatNamesTheProblem) {
  struct Case {
    const char* text;
    const char* message_part;
  };
  // "PRICE:N:5:4" and "PRICE:N:2:1" test the length - 2 rule and its floor of 0. "-5" fails as not
  // a number, because the sign is refused before any range test. The last name holds bytes above
  // 0x7F.
  const Case cases[] = {
      {"NAME", "needs a type"},
      {"NAME:C", "needs a length"},
      {"NAME:C:0", "1 to 32767"},
      {"NAME:C:32768", "1 to 32767"},
      {"NAME:C:20:2", "takes no decimals"},
      {"NAME:C:abc", "not a number"},
      {"NAME:C:-5", "not a number"},
      {"PRICE:N", "needs a length"},
      {"PRICE:N:21", "1 to 20"},
      {"PRICE:N:5:4", "at most 3 decimals"},
      {"PRICE:N:2:1", "at most 0 decimals"},
      {"PRICE:N:8:x", "not a number"},
      {"BORN:D:6", "always has length 8"},
      {"LIVE:L:1:1", "takes no decimals"},
      {"X:Q:1", "unknown type 'Q'"},
      {"X:CC:1", "unknown type 'CC'"},
      {"PRICE:N:8:2:1", "too many"},
      {"ELEVENCHARS:C:1", "longer than 10"},
      {"1ABC:C:1", "start with a letter"},
      {":C:1", "empty"},
      {"A-B:C:1", "letters A to Z"},
      {"M\xC3\xBCLLER:C:5", "letters A to Z"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseFieldDefinition(c.text, &error)) << c.text;
    // Only a fragment of each message is matched, so the surrounding wording can change freely.
    EXPECT_NE(error.find(c.message_part), std::string::npos) << c.text << " gave: " << error;
  }
}

TEST(ParseAssignmentTest, SplitsAtTheFirstEqualsSign) {
  std::string error;
  std::optional<Assignment> a = ParseAssignment("name=a=b", &error);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->field, "NAME");
  EXPECT_EQ(a->value, "a=b");

  a = ParseAssignment("NOTE=", &error);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->value, "");

  // error is reused across calls, so each find reads the message of the call just before it.
  EXPECT_FALSE(ParseAssignment("=x", &error));
  EXPECT_NE(error.find("no field name"), std::string::npos);
  EXPECT_FALSE(ParseAssignment("NAME", &error));
  EXPECT_NE(error.find("FIELD=VALUE"), std::string::npos);
}

TEST(ParseRecordNumberTest, AcceptsOnlyPositive32BitDecimals) {
  EXPECT_EQ(ParseRecordNumber("1"), 1);
  EXPECT_EQ(ParseRecordNumber("2147483647"), 2147483647);
  // Signs, fractions and trailing letters are refused, as is the first value above 2^31 - 1. The
  // 11-digit string fails on its length before any arithmetic.
  for (const char* bad : {"", "0", "-1", "+1", "1.5", "12a", "2147483648", "99999999999"}) {
    EXPECT_FALSE(ParseRecordNumber(bad)) << bad;
  }
}

TEST(ArgumentProblemTest, ChecksCountsAndOptions) {
  char arg0[] = "dump", arg1[] = "T.DBF", arg2[] = "--csv", arg3[] = "extra";
  char* argv[] = {arg0, arg1, arg2, arg3};
  // first is 1, so argv[0] "dump" is skipped, leaving two positionals and one flag.
  CommandArgs args = SplitArgs(4, argv, 1);
  EXPECT_EQ(args.positional, (std::vector<std::string>{"T.DBF", "extra"}));
  EXPECT_EQ(args.options, (std::vector<std::string>{"--csv"}));

  EXPECT_EQ(ArgumentProblem(args, 1, 2, {"--csv"}), "");
  EXPECT_EQ(ArgumentProblem(args, 1, 1, {"--csv"}), "unexpected argument 'extra'");
  // The counts are checked after the options, so this reports too few arguments even though
  // "--csv" is allowed.
  EXPECT_EQ(ArgumentProblem(args, 3, 5, {"--csv"}), "too few arguments");
  EXPECT_EQ(ArgumentProblem(args, 1, 2, {"--tsv"}), "unknown option '--csv'");
  // An empty set reports the missing table before least is compared.
  EXPECT_EQ(ArgumentProblem(CommandArgs{}, 1, 1, {}), "no table given");
}

TEST(ArgumentProblemTest, OptionsWithValues) {
  char* argv[] = {const_cast<char*>("qrd"), const_cast<char*>("T.DBF"),
                  const_cast<char*>("--for"), const_cast<char*>("--csv"),
                  const_cast<char*>("--recno=12"), const_cast<char*>("--csv")};
  // "--for" takes the next word "--csv" as its value, and the later "--csv" stays a flag.
  CommandArgs args = SplitArgs(6, argv, 1);
  ASSERT_NE(args.Value("--for"), nullptr);
  EXPECT_EQ(*args.Value("--for"), "--csv") << "the word after --for is its value";
  ASSERT_NE(args.Value("--recno"), nullptr);
  EXPECT_EQ(*args.Value("--recno"), "12");
  EXPECT_EQ(args.Value("--order"), nullptr);
  EXPECT_EQ(args.options, std::vector<std::string>{"--csv"});
  EXPECT_EQ(args.positional, std::vector<std::string>{"T.DBF"});
  EXPECT_EQ(ArgumentProblem(args, 1, 1, {"--for", "--recno", "--csv"}), "");
  EXPECT_EQ(ArgumentProblem(args, 1, 1, {"--for", "--csv"}), "unknown option '--recno'");

  char* twice[] = {const_cast<char*>("T.DBF"), const_cast<char*>("--for=A"),
                   const_cast<char*>("--for"), const_cast<char*>("B")};
  // These arrays have no program word, so splitting starts at index 0.
  EXPECT_EQ(ArgumentProblem(SplitArgs(4, twice, 0), 1, 1, {"--for"}),
            "option '--for' is given twice");
  char* missing[] = {const_cast<char*>("T.DBF"), const_cast<char*>("--order")};
  // "--order" is the last word, so SplitArgs records the missing value. ArgumentProblem returns
  // that message once the option itself is allowed.
  EXPECT_EQ(ArgumentProblem(SplitArgs(2, missing, 0), 1, 1, {"--order"}),
            "option '--order' needs a value");
}

}  // namespace
}  // namespace qrd
