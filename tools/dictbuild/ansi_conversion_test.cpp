/*
 * Checks Convert on text the code page holds, on characters it lacks, on malformed UTF-8 and on
 * letters spelled out by substitution, together with the counters and reports this produces. Each
 * test uses its own AnsiConversion, and within a test the counts add up over successive Convert
 * calls.
 */
#include "tools/dictbuild/ansi_conversion.h"

#include <gtest/gtest.h>

namespace rure::dictbuild {
namespace {

TEST(AnsiConversionTest, ConvertsWindows1252AndCountsWhatItLacks) {
  AnsiConversion conversion;
  // Every character here exists in Windows-1252, so nothing is counted as lost.
  EXPECT_EQ(conversion.Convert("Straße Ärger c’est œuvre …"),
            "Stra\xDF" "e \xC4rger c\x92" "est \x9Cuvre \x85");
  EXPECT_EQ(conversion.lost_count(), 0);

  EXPECT_EQ(conversion.Convert("α-Strahlen, αβ, Ω"), "?-Strahlen, ??, ?");
  EXPECT_EQ(conversion.Convert("\xFF" "a"), "?a");  // a byte that is no UTF-8
  EXPECT_EQ(conversion.Convert("Was?"), "Was?");     // a real question mark is no loss
  // Two α, one β, one Ω and the one malformed byte make five.
  EXPECT_EQ(conversion.lost_count(), 5);
  EXPECT_EQ(conversion.lost().at(U'\u03B1'), 2);
  EXPECT_EQ(conversion.lost().at(U'\u03A9'), 1);
  EXPECT_EQ(conversion.lost().at(U'\uFFFD'), 1);
  EXPECT_EQ(conversion.substituted_count(), 0);

  // Four distinct characters were lost; α comes first with two, and a limit of two leaves two for
  // the summary line.
  const std::string report = conversion.Report(2);
  EXPECT_EQ(report.substr(0, report.find('\n')), "U+03B1 α  2 times");
  EXPECT_NE(report.find("... and 2 more characters"), std::string::npos) << report;
}

TEST(AnsiConversionTest, LigaturesHyphensAndAccentedLettersAreSpelledOut) {
  AnsiConversion conversion;
  struct Case {
    const char* utf8;
    const char* ansi;
  } cases[] = {
      {"fĳn", "fijn"},         {"Ĳssel", "IJssel"},    {"Łódź", "L\xF3" "dz"},
      {"Dvořák", "Dvor\xE1k"}, {"București", "Bucuresti"}, {"Ţară", "Tara"},
      {"ẞ", "SS"},              {"E‐Mail", "E-Mail"},  {"Ōsaka", "Osaka"},
      {"Šaš", "\x8A" "a\x9A"},  // Š and š are in code page 1252
  };
  // Each case runs through the same object, so the counts below sum over all of them.
  for (const Case& c : cases) EXPECT_EQ(conversion.Convert(c.utf8), c.ansi) << c.utf8;
  EXPECT_EQ(conversion.lost_count(), 0);
  EXPECT_EQ(conversion.substituted().at(U'\u0133'), 1);
  // ĳ, Ĳ, Ł, ź, ř, ș, Ţ, ă, ẞ, the hyphen and Ō make eleven; ó, á, Š and š are in the code page
  // and are not counted.
  EXPECT_EQ(conversion.substituted_count(), 11);
}

TEST(AnsiConversionTest, TruncatedAndOverlongSequencesAreMalformed) {
  AnsiConversion conversion;
  EXPECT_EQ(conversion.Convert("a\xC3"), "a?");           // cut off at the end
  // 0xC0 starts an overlong two-byte form and is rejected on its own; 0xAF is then no lead byte
  // and gives a second "?".
  EXPECT_EQ(conversion.Convert("\xC0\xAF" "b"), "??b");   // overlong "/"
  EXPECT_EQ(conversion.Convert("\xED\xA0\x80"), "???");   // a surrogate half
  // All six rejected bytes share U+FFFD: one for the cut-off sequence, two for the overlong form
  // and three for the surrogate.
  EXPECT_EQ(conversion.lost().size(), 1u);
  EXPECT_EQ(conversion.lost_count(), 6);
}

}  // namespace
}  // namespace rure::dictbuild
