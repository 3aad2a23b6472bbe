#include "platform/file_names.h"

#include <gtest/gtest.h>

namespace {

using platform::CompanionName;
using platform::WithDefaultExtension;

TEST(FileNames, NameKeepsItsSpellingAndGetsTheExtensionInItsCaseOnlyWhenItHasNone) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"kunden", "kunden.dbf"},
      {"kunden  ", "kunden.dbf"},
      {"KUNDEN", "KUNDEN.DBF"},
      {"Kunden", "Kunden.DBF"},  // mixed case: the extension as the format spells it
      {"k1", "k1.dbf"},
      {"123", "123.DBF"},
      {"data\\kunden.dat", "data\\kunden.dat"},
      {"Data\\Kunden.Dat", "Data\\Kunden.Dat"},
      {"kunden.", "kunden"},
      {"KUNDEN.  ", "KUNDEN"},
      {"c:\\A.B\\kunden", "c:\\A.B\\kunden.dbf"},  // a dot in a directory is no extension
      {"/tmp/X.Y/kunden", "/tmp/X.Y/kunden.dbf"},
      {"/TMP/x.y/KUNDEN", "/TMP/x.y/KUNDEN.DBF"},  // the directory's case does not count
      {"c:kunden", "c:kunden.dbf"},
      {"./kunden", "./kunden.dbf"},
      {"", ".DBF"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithDefaultExtension(c.name, ".DBF"), c.expected) << c.name;
}

TEST(FileNames, CompanionTakesTheCaseOfTheTableExtension) {
  struct Case {
    const char* table;
    const char* extension;
    const char* expected;
  } cases[] = {
      {"/tmp/x/ours.dbf", ".DBT", "/tmp/x/ours.dbt"},
      {"/tmp/x/OURS.DBF", ".DBT", "/tmp/x/OURS.DBT"},
      {"/tmp/x/ours.DBF", ".TAG", "/tmp/x/ours.TAG"},  // the extension decides, not the name
      {"/TMP/X/OURS.dbf", ".LFN", "/TMP/X/OURS.lfn"},
      {"Valdo_E.glc", ".DBT", "Valdo_E.dbt"},
      {"ours.Dbf", ".DBT", "ours.DBT"},
      {"ours.1", ".DBT", "ours.dbt"},  // an extension without letters: the name decides
      {"C:\\A.B\\KUNDEN", ".LFN", "C:\\A.B\\KUNDEN.LFN"},  // no extension: the name decides
      {"c:\\a.b\\kunden", ".LFN", "c:\\a.b\\kunden.lfn"},
      {"KUNDEN.DAT", ".$$$", "KUNDEN.$$$"},
      {"kunden.dat", ".$$$", "kunden.$$$"},
      {"/d/kunden.dbf", ".PK$", "/d/kunden.pk$"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompanionName(c.table, c.extension), c.expected) << c.table << " " << c.extension;
  }
}

}  // namespace
