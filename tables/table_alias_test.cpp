#include "tables/table_alias.h"

#include <gtest/gtest.h>

#include <set>

namespace orrery {
namespace {

TEST(AliasBaseTest, FileNameUpperCasedCutAndLimitedToLetters) {
  struct Case {
    const char* tableName;
    const char* alias;
  } cases[] = {
      {"DE2EN.DBF", "DE_EN"},
      {"C:\\Data\\abcdefghij.dbf", "ABCDEFGH"},
      {"/srv/dict/wb_de-en.dbf", "WB_DE_EN"},
      {"W\xF6rter.dbf", "W_RTER"},  // ö in Windows-1252
      {"lesson", "LESSON"},
      {"data/my.table.dbf", "MY_TABLE"},
      {"12345678.dbf", "________"},
  };
  for (const Case& c : cases) EXPECT_EQ(AliasBase(c.tableName), c.alias) << c.tableName;
}

TEST(FreeAliasTest, TakenAliasesGetNumbersInTheirLastPlaces) {
  std::set<std::string> taken = {"ABCDEFGH"};
  auto isTaken = [&taken](const std::string& alias) { return taken.count(alias) > 0; };
  EXPECT_EQ(FreeAlias("DE_EN", isTaken), "DE_EN");
  EXPECT_EQ(FreeAlias("ABCDEFGH", isTaken), "ABCDEFG1");
  for (int n = 1; n <= 9; ++n) taken.insert("ABCDEFG" + std::to_string(n));
  EXPECT_EQ(FreeAlias("ABCDEFGH", isTaken), "ABCDEF10");
}

// A short alias keeps its characters, so each number is appended to the one
// tried before; every alias tried is still a new one.
TEST(FreeAliasTest, ShortAliasGrowsUntilFree) {
  std::set<std::string> taken = {"DE_EN", "DE_EN1"};
  auto isTaken = [&taken](const std::string& alias) { return taken.count(alias) > 0; };
  EXPECT_EQ(FreeAlias("DE_EN", isTaken), "DE_EN12");
}

}  // namespace
}  // namespace orrery
