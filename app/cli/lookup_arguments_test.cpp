/*
 * Tests the lookup parser and the UTF-8 check without an engine or registry. One case reads a full
 * lookup with its options in mixed order, and a reverse search whose word looks like an option. A
 * table of byte strings is run through `IsValidUtf8`. Several command lines must all give help
 * with no error, and a table of wrong command lines must each give its exact error text. The last
 * case separates terminal command lines from the program's own words.
 */
#include "app/cli/lookup_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rure::cli {
namespace {

TEST(LookupArgumentsTest, ReadsLookupAndReverseSearch) {
  // `--side` comes before `--lookup`, showing that options are read in any order.
  LookupArguments lookup = ParseLookupArguments(
      {"--side", "2", "--lookup", "Haus", "--section", "Latein", "--filter", "11", "--auto"});
  EXPECT_EQ(lookup.error, "");
  EXPECT_EQ(lookup.mode, LookupMode::kLookup);
  EXPECT_EQ(lookup.word, "Haus");
  EXPECT_EQ(lookup.side, 2);
  EXPECT_EQ(lookup.section, "Latein");
  EXPECT_EQ(lookup.filter, 11);
  EXPECT_TRUE(lookup.automatic);

  // A word may look like an option; it is taken as the value all the same.
  LookupArguments reverse = ParseLookupArguments({"--reverse", "--side"});
  EXPECT_EQ(reverse.error, "");
  EXPECT_EQ(reverse.mode, LookupMode::kReverse);
  EXPECT_EQ(reverse.word, "--side");
  // Options that were not given keep their defaults: no side, no section, filter 0, no `--auto`.
  EXPECT_FALSE(reverse.side);
  EXPECT_FALSE(reverse.section);
  EXPECT_EQ(reverse.filter, 0);
  EXPECT_FALSE(reverse.automatic);
}

TEST(LookupArgumentsTest, ValidUtf8) {
  const struct {
    const char* text;
    bool valid;
  } kCases[] = {
      {"", true},
      {"Haus", true},
      {"T\xC3\xBCr Spa\xC3\x9F", true},
      {"\xE2\x82\xAC", true},          // euro sign
      {"\xF0\x9F\x98\x80", true},      // a four-byte character
      {"\xFF", false},
      {"\xC3", false},                  // cut short
      {"\xC3(", false},                 // no continuation byte
      {"\xC0\xAF", false},              // overlong "/"
      {"\xE0\x80\xAF", false},          // overlong
      {"\xED\xA0\x80", false},          // a surrogate
      {"\xF4\x90\x80\x80", false},      // beyond U+10FFFF
      {"\x80", false},                  // a lone continuation byte
  };
  for (const auto& c : kCases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
  // `--list` alone is a complete command line.
  EXPECT_EQ(ParseLookupArguments({"--list"}).mode, LookupMode::kList);
}

TEST(LookupArgumentsTest, HelpWinsAndIsTheDefault) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"--help"}, {"-h"}, {"--lookup", "Haus", "--help"}, {"--bogus", "-h"}}) {
    const LookupArguments parsed = ParseLookupArguments(args);
    EXPECT_EQ(parsed.mode, LookupMode::kHelp);
    EXPECT_EQ(parsed.error, "");
  }
}

TEST(LookupArgumentsTest, RefusesWrongArguments) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } kCases[] = {
      {{"Haus"}, "unknown argument 'Haus'"},
      {{"--lookup"}, "--lookup needs a value"},
      {{"--lookup", "Haus", "--side"}, "--side needs a value"},
      {{"--side", "2"}, "nothing to look up: give --lookup WORD or --reverse HEADWORD"},
      {{"--lookup", "Haus", "--side", "3"}, "--side takes 1 or 2, not '3'"},
      {{"--lookup", "Haus", "--side", "1x"}, "--side takes 1 or 2, not '1x'"},
      {{"--lookup", "Haus", "--side", ""}, "--side takes 1 or 2, not ''"},
      {{"--lookup", "Haus", "--filter", "12"}, "--filter takes a word type from 0 to 11, not '12'"},
      {{"--lookup", "Haus", "--filter", "-1"}, "--filter takes a word type from 0 to 11, not '-1'"},
      {{"--lookup", "Haus", "--reverse", "Haus"}, "give one --lookup, --reverse or --list"},
      {{"--list", "--lookup", "Haus"}, "give one --lookup, --reverse or --list"},
      {{"--list", "--side", "2"}, "--list takes no other options"},
      // Text cut at its first bad byte would be looked up shortened.
      {{"--lookup", "Ha\xFFus"}, "the value of --lookup is not valid UTF-8 text"},
      {{"--reverse", "\xC3"}, "the value of --reverse is not valid UTF-8 text"},
      {{"--lookup", "Haus", "--section", "\xC0\xAF"}, "the value of --section is not valid UTF-8 text"},
      {{"--reverse", "Haus", "--filter", "1"}, "--filter and --auto apply to --lookup only"},
      {{"--reverse", "Haus", "--auto"}, "--filter and --auto apply to --lookup only"},
  };
  for (const auto& c : kCases) {
    // The first argument labels the failing case.
    EXPECT_EQ(ParseLookupArguments(c.args).error, c.error) << c.args.front();
  }
}

TEST(LookupArgumentsTest, TellsTerminalLookupsFromTheProgramsWords) {
  EXPECT_TRUE(WantsCommandLineLookup({"--lookup", "Haus"}));
  // One argument that begins with `--` is enough, even after the program's word `noinfo`.
  EXPECT_TRUE(WantsCommandLineLookup({"noinfo", "--help"}));
  EXPECT_TRUE(WantsCommandLineLookup({"-h"}));
  EXPECT_FALSE(WantsCommandLineLookup({}));
  EXPECT_FALSE(WantsCommandLineLookup({"service", "noinfo", "AUTOSTART"}));
  // A single dash other than `-h` is left to the window.
  EXPECT_FALSE(WantsCommandLineLookup({"-service"}));
}

}  // namespace
}  // namespace rure::cli
