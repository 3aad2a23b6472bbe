#include "driver/dbf/path_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qrd::dbf::CompanionPath;
using qrd::dbf::FormTablePath;

TEST(PathRules, TablePathGetsTheDefaultExtensionOnlyWhenItHasNone) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"kunden", "KUNDEN.DBF"},
      {"kunden  ", "KUNDEN.DBF"},
      {"data\\kunden.dat", "DATA\\KUNDEN.DAT"},
      {"kunden.", "KUNDEN"},
      {"c:\\a.b\\kunden", "C:\\A.B\\KUNDEN.DBF"},
      {"/tmp/x.y/kunden", "/TMP/X.Y/KUNDEN.DBF"},
      {"./kunden", "./KUNDEN.DBF"},
  };
  for (const Case& c : cases) {
    char out[261];
    ASSERT_TRUE(FormTablePath(c.name, ".DBF", out, sizeof(out))) << c.name;
    EXPECT_STREQ(out, c.expected) << c.name;
  }
}

TEST(PathRules, CompanionReplacesTheExtensionAndKeepsTheDirectory) {
  struct Case {
    const char* table;
    const char* extension;
    const char* expected;
  } cases[] = {
      {"/tmp/x/t1.dbf", ".DBT", "/TMP/X/T1.DBT"},
      {"C:\\A.B\\KUNDEN", ".LFN", "C:\\A.B\\KUNDEN.LFN"},
      {"KUNDEN.DAT", ".$$$", "KUNDEN.$$$"},
  };
  for (const Case& c : cases) {
    char out[261];
    ASSERT_TRUE(CompanionPath(c.table, c.extension, out, sizeof(out)));
    EXPECT_STREQ(out, c.expected);
  }
}

TEST(PathRules, NamesThatDoNotFitAreRefused) {
  std::string longName(300, 'a');
  char out[261];
  EXPECT_FALSE(FormTablePath(longName.c_str(), ".DBF", out, sizeof(out)));
  EXPECT_STREQ(out, "");
  std::string almost(257, 'a');  // fits, but not with ".DBF"
  EXPECT_FALSE(FormTablePath(almost.c_str(), ".DBF", out, sizeof(out)));
  EXPECT_FALSE(CompanionPath(longName.c_str(), ".DBT", out, sizeof(out)));
}

}  // namespace
