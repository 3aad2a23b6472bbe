/*
 * Checks the profile readers against files written into a fresh scratch directory. One test writes
 * a file with quoting, comments, repeated keys and repeated sections, then checks each string and
 * integer lookup against a table. The other points RUREREDADED_WININI and then XDG_CONFIG_HOME
 * into the scratch directory to check where win.ini and bare file names are found. It restores
 * both variables at the end.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/test_scratch.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::FreshTestDirectory;
using testing::WriteFile;

TEST(ProfileTest, ReadsValuesWithWindowsRules) {
  fs::path dir = FreshTestDirectory();
  WriteFile(dir / "conf/Qrdntx.udf",
            "\xEF\xBB\xBF[UDF01]\r\n"
            "DLLName = mylib.so \r\n"
            "; DLLFuncName=commented\r\n"
            "DLLFuncName=Reverse\r\n"
            "Quoted=\"  spaced  \"\r\n"
            "Half=\"open\r\n"
            "Inline=value ; not a comment\r\n"
            "Empty=\r\n"
            "Count= 42 \r\n"
            "Negative=-7x\r\n"
            "Word=abc\r\n"
            "Count=99\r\n"
            "[ udf02 ]\n"
            "DLLName=second.so\n"
            "[UDF01]\n"
            "Late=later sections of the same name are not read\n");
  std::string ini = (dir / "CONF/QRDNTX.UDF").string();  // found ignoring case

  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  // Each row traces one rule. "Half" has only an opening quote, so nothing is stripped. "Count"
  // appears twice, and the first value, " 42 " trimmed to "42", wins. "Late" sits in a second
  // [UDF01] section that is never read, so the default comes back.
  const Case cases[] = {
      {"UDF01", "DLLName", "mylib.so"},
      {"udf01", "dllname", "mylib.so"},
      {" UDF01 ", " DLLFuncName ", "Reverse"},
      {"UDF01", "Quoted", "  spaced  "},
      {"UDF01", "Half", "\"open"},
      {"UDF01", "Inline", "value ; not a comment"},
      {"UDF01", "Empty", ""},
      {"UDF01", "Count", "42"},
      {"UDF02", "DLLName", "second.so"},
      {"UDF01", "Late", "dflt"},
      {"UDF01", "Missing", "dflt"},
      {"UDF03", "DLLName", "dflt"},
  };
  for (const Case& c : cases) {
    // The default is passed as "dflt  ", so every fallback row also checks that trailing blanks
    // are cut from the default.
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "dflt  ", ini), c.expected)
        << c.section << "/" << c.key;
  }
  EXPECT_EQ(GetPrivateProfileString("UDF01", "DLLName", "Z", (dir / "none.ini").string()), "Z");

  // " 42 " is trimmed to 42 and "-7x" stops at the 'x', giving -7. "abc" has no digits, so it
  // gives 0. An empty value falls back to 5, the same as a missing key.
  EXPECT_EQ(GetPrivateProfileInt("UDF01", "Count", 5, ini), 42);
  EXPECT_EQ(GetPrivateProfileInt("UDF01", "Negative", 5, ini), -7);
  EXPECT_EQ(GetPrivateProfileInt("UDF01", "Word", 5, ini), 0);
  EXPECT_EQ(GetPrivateProfileInt("UDF01", "Empty", 5, ini), 5);
  EXPECT_EQ(GetPrivateProfileInt("UDF01", "Missing", 5, ini), 5);
}

TEST(ProfileTest, BareNamesAndWinIniLiveInTheWindowsDirectory) {
  fs::path dir = FreshTestDirectory();
  // The variable is saved before it is overwritten, so the end of the test can put it back. When
  // it was unset at the start, the later unsetenv already leaves it that way.
  const char* old = getenv("RUREREDADED_WININI");
  std::string saved = old ? old : "";

  setenv("RUREREDADED_WININI", (dir / "win/win.ini").c_str(), 1);
  WriteFile(dir / "win/win.ini", "[intl]\nsDecimal=,\nsThousand=.\n");
  WriteFile(dir / "win/qrdntx.udf", "[UDF01]\nDLLName=in-windows-dir.so\n");
  EXPECT_EQ(WindowsDirectory(), (dir / "win").string());
  EXPECT_EQ(GetProfileString("Intl", "sDecimal", "."), ",");
  EXPECT_EQ(GetProfileString("intl", "sList", ";"), ";");
  // A bare upper-case name finds the lower-case file in the directory of the overridden win.ini.
  EXPECT_EQ(GetPrivateProfileString("UDF01", "DLLName", "Z", "QRDNTX.UDF"), "in-windows-dir.so");

  unsetenv("RUREREDADED_WININI");
  const char* xdg = getenv("XDG_CONFIG_HOME");
  std::string savedXdg = xdg ? xdg : "";
  setenv("XDG_CONFIG_HOME", (dir / "xdg").c_str(), 1);
  // With the override gone, XDG_CONFIG_HOME decides the path. No file exists there, so the next
  // lookup returns its default.
  EXPECT_EQ(WinIniPath(), (dir / "xdg/rureredaded/win.ini").string());
  EXPECT_EQ(GetProfileString("intl", "sDecimal", "."), ".");

  if (xdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
  if (old) setenv("RUREREDADED_WININI", saved.c_str(), 1);
}

}  // namespace
}  // namespace platform
