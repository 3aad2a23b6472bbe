/*
 * Tests the fallback order in a scratch folder and, when QRD_SOURCE_DIR is set, that the help
 * folder in the source tree has a page for each listed topic.
 */
#include "app/shell/window/help_pages.h"

#include <gtest/gtest.h>

#include "platform/test_scratch.h"

namespace rure::shell {
namespace {

TEST(HelpPagesTest, TopicPageElseContentsElseNothing) {
  const std::filesystem::path folder = platform::testing::FreshTestDirectory() / "help";
  // Before any file is written, neither page exists, so the result is an empty path.
  EXPECT_EQ(HelpPagePath(folder, 2000), std::filesystem::path());
  platform::testing::WriteFile(folder / "index.html", "<html></html>");
  platform::testing::WriteFile(folder / "2000.html", "<html></html>");
  EXPECT_EQ(HelpPagePath(folder, 2000), folder / "2000.html");
  EXPECT_EQ(HelpPagePath(folder, 9999), folder / "index.html");
  // A negative topic is never looked up as a page and falls to the contents.
  EXPECT_EQ(HelpPagePath(folder, -2000), folder / "index.html");
}

TEST(HelpPagesTest, EveryTopicOfTheProgramHasAPage) {
  const char* source = getenv("QRD_SOURCE_DIR");
  // Without the source tree this check is skipped rather than failed.
  if (!source) GTEST_SKIP() << "QRD_SOURCE_DIR is not set";
  const std::filesystem::path folder = std::filesystem::path(source) / "data" / "help";
  // Each listed topic must resolve to its own page, not to the contents fallback.
  for (int topic : {2000, 2100, 2200, 2300, 3001, 6900}) {
    EXPECT_EQ(HelpPagePath(folder, topic), folder / (std::to_string(topic) + ".html")) << topic;
  }
}

}  // namespace
}  // namespace rure::shell
