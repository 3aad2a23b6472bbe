/*
 * Checks the typed registry helpers against a registry file, loaded in SetUp, that holds text,
 * blank, integer and binary values under the settings key. Each read test runs a table of value
 * names through one reader with a fixed default, so the fallback and parse rules show side by
 * side. The write tests inspect the store directly and then read back through the helpers. The
 * last test shows that writes to a registry file that cannot be stored are ignored.
 */
#include "app/shell/settings/registry_values.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>

#include "app/shell/settings/settings_test_support.h"

namespace rure::shell::testing {
namespace {

class RegistryValuesTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // The integers cover 0, 1, 5, 42 and the all-ones pattern; the texts cover signs, padding,
    // words, mixed text and a number too large for 32 bits; Bin is of a third type.
    WriteRegistry(
        "[HKEY_LOCAL_MACHINE\\Software\\Zarnik\\Valdo\\Dictionary]\n"
        "\"Word\"=\"Tahoma\"\n"
        "\"Empty\"=\"\"\n"
        "\"Blank\"=\"   \"\n"
        "\"D0\"=dword:00000000\n"
        "\"D1\"=dword:00000001\n"
        "\"D5\"=dword:00000005\n"
        "\"D42\"=dword:0000002a\n"
        "\"DMax\"=dword:ffffffff\n"
        "\"T1\"=\"1\"\n"
        "\"T0\"=\"0\"\n"
        "\"T5\"=\"5\"\n"
        "\"T17\"=\" 17 \"\n"
        "\"TMinus\"=\"-5\"\n"
        "\"TPlus\"=\"+3\"\n"
        "\"TWord\"=\"abc\"\n"
        "\"TMixed\"=\"12abc\"\n"
        "\"THuge\"=\"99999999999\"\n"
        "\"Bin\"=hex:01,02\n");
  }
};

TEST_F(RegistryValuesTest, ReadRegStringFallsBackOnAnythingButText) {
  // Uses the key both with and without its trailing backslash; integer, binary and whitespace-only
  // values show which ones count as text.
  const struct {
    const char* key;
    const char* name;
    const char* expected;
  } cases[] = {
      {"\\Software\\Zarnik\\Valdo\\", "Word", "Tahoma"},
      {"\\Software\\Zarnik\\Valdo", "Word", "Tahoma"},  // backslash added before the subkey
      {"\\Software\\Zarnik\\Valdo\\", "Empty", "dflt"},
      {"\\Software\\Zarnik\\Valdo\\", "Blank", "   "},
      {"\\Software\\Zarnik\\Valdo\\", "D42", "dflt"},
      {"\\Software\\Zarnik\\Valdo\\", "Bin", "dflt"},
      {"\\Software\\Zarnik\\Valdo\\", "Missing", "dflt"},
      {"\\Software\\Zarnik\\Other\\", "Word", "dflt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadRegString(c.key, "Dictionary", "dflt", c.name), c.expected)
        << c.key << " " << c.name;
  }
}

TEST_F(RegistryValuesTest, ReadRegIntegerReadsTextAsDecimal) {
  // The default 77 marks every row that falls back, so rows giving 0 are parse failures, not
  // fallbacks.
  const struct {
    const char* name;
    int32_t expected;
  } cases[] = {
      {"D0", 0},        {"D42", 42},   {"DMax", -1},  {"T17", 17},   {"TMinus", -5},
      {"TPlus", 3},     {"TWord", 0},  {"TMixed", 0}, {"THuge", 0},  {"Empty", 77},
      {"Blank", 77},    {"Bin", 77},   {"Missing", 77},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadRegInteger(kProgramKey, kSettingsSubkey, 77, c.name), c.expected) << c.name;
  }
  // A missing key gives the default even for a value name that exists under another key.
  EXPECT_EQ(ReadRegInteger(kProgramKey, "NoSuchKey", 77, "D42"), 77);
}

TEST_F(RegistryValuesTest, ReadRegBoolReadsOneAndZeroTexts) {
  // Each name is read with both defaults, so the rows whose two columns differ are those that fall
  // back: T5, Empty, Blank, Bin and Missing.
  const struct {
    const char* name;
    bool withFalseDefault;
    bool withTrueDefault;
  } cases[] = {
      {"D0", false, false},     {"D1", true, true},       {"D5", true, true},
      {"T1", true, true},       {"T0", false, false},     {"T5", false, true},
      {"TWord", false, false},  {"TMixed", false, false}, {"Empty", false, true},
      {"Blank", false, true},   {"Bin", false, true},     {"Missing", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadRegBool(kProgramKey, kSettingsSubkey, false, c.name), c.withFalseDefault)
        << c.name;
    EXPECT_EQ(ReadRegBool(kProgramKey, kSettingsSubkey, true, c.name), c.withTrueDefault)
        << c.name;
  }
  // A missing key keeps the true default even for a name whose value is 0 under the settings key.
  EXPECT_TRUE(ReadRegBool(kProgramKey, "NoSuchKey", true, "D0"));
}

TEST_F(RegistryValuesTest, WritesCreateTheKeyAndStoreTypedValues) {
  // The subkey Dictionary\Neu does not exist yet; the first write must create it.
  WriteRegString(kProgramKey, "Dictionary\\Neu", "C:\\X.DBF", "Dictionary");
  WriteRegInteger(kProgramKey, "Dictionary\\Neu", -2, "Count");
  WriteRegBool(kProgramKey, "Dictionary\\Neu", true, "On");
  WriteRegBool(kProgramKey, "Dictionary\\Neu", false, "Off");

  // Reads straight from the store to check the stored types, not only what the readers make of
  // them.
  const std::string key = std::string(kSettingsKey) + "\\Neu";
  EXPECT_EQ(Store().ReadValue(key, "Dictionary")->text, "C:\\X.DBF");
  // -2 is stored as its unsigned 32-bit pattern.
  EXPECT_EQ(Store().ReadValue(key, "Count")->dword, 0xFFFFFFFEu);
  EXPECT_EQ(Store().ReadValue(key, "On")->type, platform::RegistryType::kDword);
  EXPECT_EQ(Store().ReadValue(key, "On")->dword, 1u);
  EXPECT_EQ(Store().ReadValue(key, "Off")->dword, 0u);
  // Reading it back through ReadRegInteger restores the sign.
  EXPECT_EQ(ReadRegInteger(kProgramKey, "Dictionary\\Neu", 0, "Count"), -2);
}

TEST_F(RegistryValuesTest, FailedWritesAreIgnored) {
  // The registry file would lie below a plain file: nothing can be written.
  platform::testing::WriteFile(dir_ / "plain", "x");
  // The registry file's parent is a plain file, so nothing can be created there.
  platform::testing::ScopedRegistryFile unwritable(dir_ / "plain" / "registry.reg");
  WriteRegString(kProgramKey, kSettingsSubkey, "Englisch", "Section");
  WriteRegInteger(kProgramKey, kSettingsSubkey, 2, "Part");
  WriteRegBool(kProgramKey, kSettingsSubkey, true, "Tray");
  // A text with a line break cannot be stored either.
  WriteRegString(kProgramKey, kSettingsSubkey, "a\nb", "Section");
  // Both reads give their defaults, so none of the writes took effect.
  EXPECT_EQ(ReadRegString(kProgramKey, kSettingsSubkey, "none", "Section"), "none");
  EXPECT_EQ(ReadRegInteger(kProgramKey, kSettingsSubkey, 1, "Part"), 1);
}

}  // namespace
}  // namespace rure::shell::testing
