/*
 * Checks that ParseSpeakArguments fills every field from a full command line, keeps the defaults
 * for a plain one, and refuses missing values, out-of-range or non-numeric numbers and foreign
 * options.
 */
#include "app/cli/speak_arguments.h"

#include <gtest/gtest.h>

namespace rure::cli {
namespace {

TEST(ParseSpeakArguments, TakesTheTextAndItsOptions) {
  const SpeakArguments a = ParseSpeakArguments(
      {"--speak", "to go, to walk", "--side", "1", "--section", "Englisch", "--word-type", "11",
       "--audio-out", "out.wav", "--no-live"});
  EXPECT_EQ(a.error, "");
  EXPECT_EQ(a.text, "to go, to walk");
  EXPECT_EQ(a.side, 1);
  EXPECT_EQ(a.section, "Englisch");
  EXPECT_EQ(a.wordType, 11);
  EXPECT_EQ(a.audioOut, "out.wav");
  EXPECT_TRUE(a.noLive);

  // The defaults: side 2, no section, live synthesis allowed.
  const SpeakArguments plain = ParseSpeakArguments({"--speak", "house"});
  EXPECT_EQ(plain.error, "");
  EXPECT_EQ(plain.side, 2);
  EXPECT_FALSE(plain.section);
  EXPECT_FALSE(plain.noLive);
  EXPECT_TRUE(ParseSpeakArguments({"--speak", "x", "--help"}).help);
}

TEST(ParseSpeakArguments, RefusesWhatItCannotUse) {
  // Each entry fails for its own reason: no text, no --speak, side 3, side not a number, word type
  // 12, an option that belongs to the lookup, or --audio-out without a file.
  const std::vector<std::vector<std::string>> wrong = {
      {"--speak"},
      {"--side", "1"},
      {"--speak", "x", "--side", "3"},
      {"--speak", "x", "--side", "two"},
      {"--speak", "x", "--word-type", "12"},
      {"--speak", "x", "--lookup", "y"},
      {"--speak", "x", "--audio-out"},
  };
  // On failure the argument count tells which case it was.
  for (const auto& args : wrong) EXPECT_NE(ParseSpeakArguments(args).error, "") << args.size();
  EXPECT_TRUE(WantsSpeech({"--section", "E", "--speak", "x"}));
  EXPECT_FALSE(WantsSpeech({"--lookup", "speak"}));
}

}  // namespace
}  // namespace rure::cli
