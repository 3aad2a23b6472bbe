// qrd filter-builder without a display: its command line is checked before
// any window opens, and a dialog that cannot be shown is a numbered error.
// (The dialog itself is run on a virtual display by driver/ui/qt's smoke
// test.)
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/qrd/qrd_program_test_support.h"

namespace qrd::testing {
namespace {

class FilterBuilderCommandTest : public QrdProgramTest {
 protected:
  void SetUp() override {
    QrdProgramTest::SetUp();
    // No display for the program: no dialog may ever wait for a person here.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
    Ok({"create", table_, "NAME:C:10", "PRICE:N:6:1"});
    Ok({"append", table_, "NAME=Ann", "PRICE=7"});
  }
};

TEST_F(FilterBuilderCommandTest, WrongCommandLinesAreUsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"filter-builder"},
      {"filter-builder", table_, table_},
      {"filter-builder", table_, "--alias", "Surname"},
      {"filter-builder", table_, "--alias", "=NAME"},
      {"filter-builder", table_, "--alias", "Surname="},
      {"filter-builder", table_, "--alias", "AVeryLongAliasName=NAME"},
      {"filter-builder", table_, "--text", "A", "--text", "B"},
      {"filter-builder", table_, "--deleted"},
      {"filter-builder", table_, "--alias", "Cost=NOSUCH"},
  };
  for (const auto& words : cases) {
    const RunResult result = Run(words);
    EXPECT_EQ(result.exit_code, 2) << words.back() << ": " << result.err;
    EXPECT_EQ(result.out, "") << words.back();
    EXPECT_NE(result.err.find("filter-builder"), std::string::npos) << result.err;
  }
  EXPECT_EQ(Run({"filter-builder", "--help"}).exit_code, 0);
}

TEST_F(FilterBuilderCommandTest, NoDisplayIsANumberedErrorAndPrintsNothing) {
  const RunResult result =
      Run({"filter-builder", table_, "--alias", "Cost=PRICE", "--text", "PRICE > 1"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("error 5900: "), std::string::npos) << result.err;
  // A missing order file is reported before any dialog.
  const RunResult missing = Run({"filter-builder", table_, "--order", "NOSUCH.NTX"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("error "), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace qrd::testing
