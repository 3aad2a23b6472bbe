/*
 * Checks the Latin-or-general choice on a table of paths, including drive letters and folders that
 * start with L.
 */
#include "formats/dictionary/dictionary_kind.h"

#include <gtest/gtest.h>

namespace rure::dictionary {
namespace {

TEST(DictionaryKindTest, LatinByTheFirstLetterOfTheFileName) {
  struct Case {
    std::string path;
    DictionaryKind kind;
  };
  // "L:\\ENGDE.DBF" and the "lea" folder show that only the part after the last separator counts,
  // and a trailing separator leaves no name, hence general.
  const Case cases[] = {
      {"LATDE.DBF", DictionaryKind::kLatin},
      {"lat.dbf", DictionaryKind::kLatin},
      {"/opt/dict/Lexikon.dbf", DictionaryKind::kLatin},
      {"C:\\Programme\\Valdo\\Data\\LD.DBF", DictionaryKind::kLatin},
      {"ENGDE.DBF", DictionaryKind::kGeneral},
      {"/home/lea/dict/ENGDE.DBF", DictionaryKind::kGeneral},  // "l" of the folder
      {"L:\\ENGDE.DBF", DictionaryKind::kGeneral},
      {"/data/L/", DictionaryKind::kGeneral},                 // no file name
      {"", DictionaryKind::kGeneral},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DictionaryKindOf(c.path), c.kind) << c.path;
  }
}

}  // namespace
}  // namespace rure::dictionary
