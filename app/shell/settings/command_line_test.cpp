/*
 * Checks ReadCommandLine against a table of argument lists. The cases cover case folding, words
 * found inside longer text, a word split over two arguments, and the ten-argument limit, which
 * holds for the joined words but not for AUTOSTART.
 */
#include "app/shell/settings/command_line.h"

#include <gtest/gtest.h>

namespace rure::shell {
namespace {

// In the last two cases the eleventh argument lies beyond the joined ten, so "service" is missed
// while AUTOSTART is still found.
TEST(CommandLineTest, FindsWordsInTheJoinedLowerCasedArguments) {
  const struct {
    std::vector<std::string> arguments;
    bool service, newService, noInfo, autostart;
  } cases[] = {
      {{}, false, false, false, false},
      {{"SERVICE"}, true, false, false, false},
      {{"NewService"}, true, true, false, false},
      {{"new", "service"}, true, true, false, false},  // joined without separators
      {{"-noinfo"}, false, false, true, false},
      {{"xAutoStartx"}, false, false, false, true},
      {{"auto", "start"}, false, false, false, false},  // AUTOSTART is looked for per argument
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "service"}, false, false, false, false},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "AUTOSTART"}, false, false, false,
       true},
  };
  for (const auto& c : cases) {
    CommandLineWords words = ReadCommandLine(c.arguments);
    std::string shown;
    // The arguments, joined with blanks, are printed with each failure to name the case.
    for (const std::string& a : c.arguments) shown += a + " ";
    EXPECT_EQ(words.service, c.service) << shown;
    EXPECT_EQ(words.newService, c.newService) << shown;
    EXPECT_EQ(words.noInfo, c.noInfo) << shown;
    EXPECT_EQ(words.autostart, c.autostart) << shown;
  }
}

}  // namespace
}  // namespace rure::shell
