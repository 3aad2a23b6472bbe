/*
 * Tests path resolution inside a scratch directory with its own registry file. It covers
 * case-insensitive matching of each component, finding a folder again after it is renamed,
 * relative paths and normalisation. It also checks drive letters resolved through the drive map,
 * including changes another process writes to the registry file.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/drive_map.h"
#include "platform/registry_store.h"
#include "platform/test_scratch.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::FreshTestDirectory;
using testing::ScopedRegistryFile;
using testing::WriteFile;

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestDirectory();
    // The registry file sits inside the scratch directory; holding it in a unique_ptr lets it be
    // created once dir_ is known.
    registry_ = std::make_unique<ScopedRegistryFile>(dir_ / "registry.reg");
    WriteFile(dir_ / "data/inhalt.dbf", "");
    WriteFile(dir_ / "data/Sub/x.dbt", "");
    WriteFile(dir_ / "Mixed.TXT", "");
    WriteFile(dir_ / "Same.txt", "");
    // Same.txt and same.txt differ only in case: an exact spelling must win, and otherwise the
    // smaller name, "Same.txt" since 'S' sorts before 's', is chosen.
    WriteFile(dir_ / "same.txt", "");
  }

  // Builds the expected absolute result from a path relative to the scratch directory.
  std::string In(const std::string& relative) { return dir_.string() + "/" + relative; }

  fs::path dir_;
  std::unique_ptr<ScopedRegistryFile> registry_;
};

TEST_F(PathsTest, MatchesEachComponentIgnoringCase) {
  struct Case {
    std::string given;
    std::string expected;
  };
  // "NODIR\\SUB\\FILE.DBF" stays as given because nothing below a missing component is searched;
  // ".." is kept literally, and a doubled separator collapses because empty components are
  // dropped.
  const Case cases[] = {
      {"DATA\\INHALT.DBF", "data/inhalt.dbf"},
      {"DATA\\SUB\\X.DBT", "data/Sub/x.dbt"},
      {"data/sub\\X.dbt", "data/Sub/x.dbt"},
      {"mixed.txt", "Mixed.TXT"},
      // A file about to be created keeps the caller's spelling of its name.
      {"DATA\\NEW.DBF", "data/NEW.DBF"},
      {"NODIR\\SUB\\FILE.DBF", "NODIR/SUB/FILE.DBF"},
      {"DATA\\", "data/"},
      {"DATA\\..\\MIXED.TXT", "data/../Mixed.TXT"},
      {"DATA\\\\INHALT.DBF", "data/inhalt.dbf"},
      // The exact name wins; among names differing only in case the choice is stable.
      {"same.txt", "same.txt"},
      {"Same.txt", "Same.txt"},
      {"SAME.TXT", "Same.txt"},
  };
  std::string base = dir_.string();
  std::string windowsBase = base;
  // The base is rewritten with backslashes so the whole input is Windows-style, and ResolvePath
  // must turn them back into slashes.
  for (char& c : windowsBase) {
    if (c == '/') c = '\\';
  }
  for (const Case& c : cases) {
    EXPECT_EQ(ResolvePath(windowsBase + "\\" + c.given), In(c.expected)) << c.given;
  }
}

TEST_F(PathsTest, AFolderRenamedAfterAScanIsFoundUnderItsNewName) {
  const std::string asked = dir_.string() + "/DATA/INHALT.DBF";
  // The first call scans the directory and remembers "data" for the asked path "DATA".
  EXPECT_EQ(ResolvePath(asked), In("data/inhalt.dbf"));
  fs::rename(dir_ / "data", dir_ / "Data");
  // The remembered "data" no longer exists, so it is forgotten and a new scan finds "Data".
  EXPECT_EQ(ResolvePath(asked), In("Data/inhalt.dbf"));
  fs::rename(dir_ / "Data", dir_ / "DATA");
  // "DATA" now exists exactly as asked, so it is kept without a lookup and only the file name is
  // matched.
  EXPECT_EQ(ResolvePath(asked), In("DATA/inhalt.dbf"));
}

TEST_F(PathsTest, RelativePathsStayRelative) {
  std::string old = fs::current_path();
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  // Without a leading slash the base is empty, so the results stay relative to the current
  // directory.
  EXPECT_EQ(ResolvePath("DATA\\INHALT.DBF"), "data/inhalt.dbf");
  EXPECT_EQ(ResolvePath(".\\Data\\Inhalt.dbf"), "./data/inhalt.dbf");
  // An empty path has no components and resolves to the empty string, while FullPath turns it into
  // the current directory.
  EXPECT_EQ(ResolvePath(""), "");
  EXPECT_EQ(FullPath("DATA\\.\\SUB\\..\\INHALT.DBF"), In("data/inhalt.dbf"));
  EXPECT_EQ(FullPath(""), dir_.string());
  ASSERT_EQ(chdir(old.c_str()), 0);
}

TEST_F(PathsTest, FullPathNormalises) {
  EXPECT_EQ(FullPath(In("data/./Sub/../INHALT.DBF")), In("data/inhalt.dbf"));
  // FullPath drops the trailing slash because it rebuilds the path from its components alone.
  EXPECT_EQ(FullPath(In("DATA\\SUB\\")), In("data/Sub"));
  EXPECT_EQ(FullPath("/"), "/");
  // ".." at the root has nothing left to remove and is dropped.
  EXPECT_EQ(FullPath("\\..\\..\\tmp"), "/tmp");
  EXPECT_EQ(FullPath("//usr///lib/"), "/usr/lib");
}

TEST_F(PathsTest, DriveLettersResolveThroughTheDriveMap) {
  WriteFile(dir_ / "cd/DATA/Woerter.dbf", "");
  // E maps to the cd directory and is also marked as a CD-ROM drive.
  ASSERT_TRUE(Registry().WriteText(kDriveMapKey, "E", In("cd")));
  ASSERT_TRUE(Registry().WriteText(kDriveMapKey, "E.Type", "CDROM"));
  // F's directory ends in a slash, which ResolvePath trims before joining the remaining
  // components.
  ASSERT_TRUE(Registry().WriteText(kDriveMapKey, "f", In("") + "/"));

  EXPECT_EQ(ResolvePath("E:\\DATA\\WOERTER.DBF"), In("cd/DATA/Woerter.dbf"));
  // A lower-case drive letter with no separator after the colon is expected to resolve just like
  // "E:\\".
  EXPECT_EQ(ResolvePath("e:data\\woerter.dbf"), In("cd/DATA/Woerter.dbf"));
  EXPECT_EQ(ResolvePath("E:\\"), In("cd/"));
  EXPECT_EQ(ResolvePath("F:\\DATA\\INHALT.DBF"), In("data/inhalt.dbf"));
  EXPECT_EQ(FullPath("E:\\DATA\\..\\DATA\\WOERTER.DBF"), In("cd/DATA/Woerter.dbf"));
  // An unmapped drive only has its separators converted.
  EXPECT_EQ(ResolvePath("G:\\DATA\\X.DBF"), "G:/DATA/X.DBF");

  EXPECT_TRUE(IsCdRomPath("E:\\DATA\\WOERTER.DBF"));
  EXPECT_TRUE(IsCdRomPath("e:"));
  EXPECT_FALSE(IsCdRomPath("F:\\DATA\\INHALT.DBF"));
  EXPECT_FALSE(IsCdRomPath("G:\\X.DBF"));
  EXPECT_FALSE(IsCdRomPath("DATA\\INHALT.DBF"));
  EXPECT_FALSE(IsCdRomPath(In("cd/DATA/Woerter.dbf")));
  // The expected letters are E and F in upper case, although f was written in lower case.
  EXPECT_EQ(MappedDriveLetters(), "EF");
}

TEST_F(PathsTest, DriveMapChangesTakeEffectAtOnce) {
  WriteFile(dir_ / "one/a.dbf", "");
  WriteFile(dir_ / "two/A.DBF", "");
  ASSERT_TRUE(Registry().WriteText(kDriveMapKey, "H", In("one")));
  EXPECT_EQ(ResolvePath("H:\\A.DBF"), In("one/a.dbf"));
  EXPECT_FALSE(IsCdRomPath("H:\\A.DBF"));

  // Another process rewrites the registry file.
  testing::WriteFile(dir_ / "registry.reg",
                     "Windows Registry Editor Version 5.00\r\n\r\n"
                     "[HKEY_LOCAL_MACHINE\\Software\\Rureredaded\\Drives]\r\n"
                     "\"H\"=\"" + In("two") + "\"\r\n\"H.Type\"=\"cdrom\"\r\n");
  // The new mapping must take effect with no reload call, and "cdrom" in lower case must still
  // mark a CD-ROM drive.
  EXPECT_EQ(ResolvePath("H:\\a.dbf"), In("two/A.DBF"));
  EXPECT_TRUE(IsCdRomPath("H:\\A.DBF"));
}

}  // namespace
}  // namespace platform
