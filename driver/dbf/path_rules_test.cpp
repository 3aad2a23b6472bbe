/*
 * Checks FormTablePath and CompanionPath against a 261-byte buffer. Lowercase and uppercase names
 * each get their extension in their own case, and results too long for the buffer are refused.
 */
#include "driver/dbf/path_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qrd::dbf::CompanionPath;
using qrd::dbf::FormTablePath;

// The spelling rules themselves are tested with platform/file_names.h; here
// the driver's fixed-size buffers.
TEST(PathRules, TableAndCompanionPathsFollowTheNameAsGiven) {
  char out[261];
  ASSERT_TRUE(FormTablePath("data/ours", ".DBF", out, sizeof(out)));
  EXPECT_STREQ(out, "data/ours.dbf");
  // out is both the source and the destination here. This works because CompanionName's result is
  // a std::string built before CopyOut writes into out.
  ASSERT_TRUE(CompanionPath(out, ".DBT", out, sizeof(out)));
  EXPECT_STREQ(out, "data/ours.dbt");
  // The trailing spaces are trimmed, and the backslash stays as written.
  ASSERT_TRUE(FormTablePath("DATA\\OURS  ", ".DBF", out, sizeof(out)));
  EXPECT_STREQ(out, "DATA\\OURS.DBF");
  ASSERT_TRUE(CompanionPath(out, ".DBT", out, sizeof(out)));
  EXPECT_STREQ(out, "DATA\\OURS.DBT");
}

TEST(PathRules, NamesThatDoNotFitAreRefused) {
  std::string longName(300, 'a');
  char out[261];
  EXPECT_FALSE(FormTablePath(longName.c_str(), ".DBF", out, sizeof(out)));
  EXPECT_STREQ(out, "");
  std::string almost(257, 'a');  // fits, but not with ".dbf"
  // 257 characters plus ".dbf" plus the terminator need 262 bytes, one more than the 261
  // available.
  EXPECT_FALSE(FormTablePath(almost.c_str(), ".DBF", out, sizeof(out)));
  // A 300-character path is too long with any companion extension.
  EXPECT_FALSE(CompanionPath(longName.c_str(), ".DBT", out, sizeof(out)));
}

}  // namespace
