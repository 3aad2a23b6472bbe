/*
 * Tests the autostart switch with the settings fixture's registry store and a config directory
 * inside the test's folder. The fixture points XDG_CONFIG_HOME there and restores HOME afterwards,
 * so the entry path is known in advance. The tests cover switching on and off, the quoting of the
 * Exec line, and the skipping of a path that holds a line break.
 */
#include "app/shell/settings/autostart.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "app/shell/settings/registry_values.h"
#include "app/shell/settings/settings_test_support.h"

namespace rure::shell::testing {
namespace {

namespace fs = std::filesystem;
using platform::testing::ReadFile;

class AutostartTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    const char* home = getenv("HOME");
    // HOME is saved because one test overwrites it; an unset HOME comes back as an empty value.
    oldHome_ = home ? home : "";
    setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", oldHome_.c_str(), 1);
    SettingsTest::TearDown();
  }
  std::string RunValue() { return ReadRegString(kRunKey, kRunSubkey, "<none>", kRunValueName); }

  std::string oldHome_;
};

TEST_F(AutostartTest, SwitchingOnWritesTheRunValueAndTheEntryOffRemovesIt) {
  const fs::path entry = dir_ / "config" / "autostart" / "rureredaded.desktop";
  ASSERT_EQ(AutostartEntryPath(), entry.string());

  WriteAutostart(true, "/opt/valdo/rureredaded");
  EXPECT_EQ(RunValue(), "/opt/valdo/rureredaded AUTOSTART");
  EXPECT_EQ(ReadFile(entry),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Valdo WB\n"
            "Exec=/opt/valdo/rureredaded AUTOSTART\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
  // The temporary file is gone once it has been renamed over the entry.
  EXPECT_FALSE(fs::exists(entry.string() + ".new"));

  WriteAutostart(false, "/opt/valdo/rureredaded");
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_EQ(ReadRegString(kRunKey, kRunSubkey, "", kRunValueName), "");
  // The value is checked straight in the store, under the Run key path, to show that it still
  // exists though empty.
  EXPECT_TRUE(Store().ReadValue(std::string(kRunKey) + "Run", "ZarnikZIzor").has_value());

  WriteAutostart(false, "/opt/valdo/rureredaded");  // no entry to remove: nothing happens
  EXPECT_FALSE(fs::exists(entry));
}

// Example: "/opt/$HOME/rure" holds '$', so it is quoted and '$' becomes "\$"; the entry-string
// escape then doubles that backslash to "\\$", which is written "\\\\$" in C++ source.
TEST_F(AutostartTest, TheExecLineQuotesAndEscapesThePath) {
  const struct {
    const char* program;
    const char* exec;
  } cases[] = {
      {"/opt/valdo/rure", "Exec=/opt/valdo/rure AUTOSTART\n"},
      {"/opt/my valdo/rure", "Exec=\"/opt/my valdo/rure\" AUTOSTART\n"},
      {"/opt/100%/rure", "Exec=\"/opt/100%%/rure\" AUTOSTART\n"},
      {"/opt/$HOME/rure", "Exec=\"/opt/\\\\$HOME/rure\" AUTOSTART\n"},
      {"/opt/a\\b/rure", "Exec=\"/opt/a\\\\\\\\b/rure\" AUTOSTART\n"},
      {"/opt/say \"hi\"/rure", "Exec=\"/opt/say \\\\\"hi\\\\\"/rure\" AUTOSTART\n"},
  };
  for (const auto& c : cases) {
    std::string text = AutostartEntryText(c.program);
    EXPECT_NE(text.find(c.exec), std::string::npos) << c.program << "\n" << text;
  }
  EXPECT_EQ(AutostartEntryText("/opt/x\nExec=/bin/evil"), "");
}

TEST_F(AutostartTest, AnEntryThatCannotBeWrittenIsSkipped) {
  // The line break makes AutostartEntryText empty, so no entry file is written.
  WriteAutostart(true, "/opt/x\nExec=/bin/evil");
  EXPECT_FALSE(fs::exists(dir_ / "config" / "autostart" / "rureredaded.desktop"));

  // A relative XDG_CONFIG_HOME is ignored in favour of HOME.
  setenv("XDG_CONFIG_HOME", "relative/config", 1);
  setenv("HOME", Path("home").c_str(), 1);
  EXPECT_EQ(AutostartEntryPath(), Path("home") + "/.config/autostart/rureredaded.desktop");
}

}  // namespace
}  // namespace rure::shell::testing
