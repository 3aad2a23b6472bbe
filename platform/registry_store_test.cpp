/*
 * Tests RegistryStore against a file in a fresh per-test directory: the exact .reg text of typed
 * writes, case-insensitive lookups, enumeration order, deletion, keeping content it does not
 * parse, refused writes, concurrent writers, refusal of files that are not regular or are too
 * large, linear-time reading, and the default path taken from the environment. A second
 * RegistryStore on the same file stands for another process, so what it sees proves the file was
 * written and read again rather than served from memory.
 */
#include "platform/registry_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/test_scratch.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::FreshTestDirectory;
using testing::ReadFile;
using testing::WriteFile;

// Four levels deep and absent from a fresh file, so the first write must also create Software,
// Zarnik and Valdo, which then appear as empty sections in the expected text.
constexpr char kSettings[] = "Software\\Zarnik\\Valdo\\Dictionary";

class RegistryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestDirectory();
    // The "conf" folder does not exist yet, so a successful write must create the file's folder,
    // while refused writes must leave no file behind.
    file_ = dir_ / "conf" / "registry.reg";
  }
  fs::path dir_;
  fs::path file_;
};

TEST_F(RegistryStoreTest, WritesTypedValuesIntoARegFile) {
  RegistryStore store(file_);
  EXPECT_FALSE(store.KeyExists(kSettings));
  EXPECT_FALSE(store.ReadValue(kSettings, "Part").has_value());

  ASSERT_TRUE(store.WriteDword(kSettings, "Part", 42));
  // Leading and trailing backslashes are ignored, so this names Software\Zarnik\Valdo.
  ASSERT_TRUE(store.WriteText("\\Software\\Zarnik\\Valdo\\", "Program", "C:\\Valdo\\"));
  ASSERT_TRUE(store.WriteText(kSettings, "Fontname", "Say \"Tahoma\""));
  // Part keeps its place before Fontname in the expected text, because values stay in the order
  // they were first created even when one is overwritten with another type.
  ASSERT_TRUE(store.WriteText(kSettings, "Part", "7"));  // a value may change its type

  // Backslashes are doubled and quotes become backslash-quote, lines end in a bare LF, and no
  // blank line follows the last value.
  EXPECT_EQ(ReadFile(file_),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\Software]\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Zarnik]\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Zarnik\\Valdo]\n"
            "\"Program\"=\"C:\\\\Valdo\\\\\"\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Zarnik\\Valdo\\Dictionary]\n"
            "\"Part\"=\"7\"\n"
            "\"Fontname\"=\"Say \\\"Tahoma\\\"\"\n");

  // A fresh store (another process) reads the same; names ignore case.
  RegistryStore other(file_);
  // Every component and the value name differ in case from how they were written.
  std::optional<RegistryValue> part = other.ReadValue("SOFTWARE\\zarnik\\VALDO\\dictionary", "PART");
  ASSERT_TRUE(part.has_value());
  EXPECT_EQ(part->type, RegistryType::kText);
  EXPECT_EQ(part->text, "7");
  ASSERT_TRUE(other.WriteDword(kSettings, "Interval", 100));
  // The store was opened before the other store wrote Interval, and still finds it, because each
  // call reads the file again once another process has replaced it.
  std::optional<RegistryValue> interval = store.ReadValue(kSettings, "interval");
  ASSERT_TRUE(interval.has_value());
  EXPECT_EQ(interval->type, RegistryType::kDword);
  EXPECT_EQ(interval->dword, 100u);
  // The doubled backslashes in the file read back as the single ones that were written.
  EXPECT_EQ(other.ReadValue("Software\\Zarnik\\Valdo", "Program")->text, "C:\\Valdo\\");
}

TEST_F(RegistryStoreTest, EnumeratesAndDeletes) {
  RegistryStore store(file_);
  // Mixed case makes the sort order visible: plain byte order would give DfA, Franzoesisch,
  // Latein, englisch, while case-insensitive order puts englisch second.
  for (const char* section : {"Franzoesisch", "englisch", "Latein", "DfA"}) {
    ASSERT_TRUE(store.WriteText(std::string(kSettings) + "\\" + section, "Dictionary", "x.dbf"));
  }
  ASSERT_TRUE(store.WriteText(std::string(kSettings) + "\\Latein\\Deeper", "Sound", "s"));
  ASSERT_TRUE(store.CreateKey("Software\\Zarnik\\Vocabulary"));
  ASSERT_TRUE(store.WriteDword(kSettings, "Seek", 1));
  ASSERT_TRUE(store.WriteDword(kSettings, "Autostart", 0));

  EXPECT_EQ(store.SubkeyNames(kSettings),
            (std::vector<std::string>{"DfA", "englisch", "Franzoesisch", "Latein"}));
  EXPECT_EQ(store.SubkeyNames("Software\\Zarnik"), (std::vector<std::string>{"Valdo", "Vocabulary"}));
  // The empty path is the root, whose only direct subkey here is Software.
  EXPECT_EQ(store.SubkeyNames(""), (std::vector<std::string>{"Software"}));
  // Creation order, not alphabetical order: Seek was written before Autostart.
  EXPECT_EQ(store.ValueNames(kSettings), (std::vector<std::string>{"Seek", "Autostart"}));
  EXPECT_TRUE(store.SubkeyNames("Software\\Nothing").empty());
  EXPECT_TRUE(store.ValueNames("Software\\Nothing").empty());

  // The name matches regardless of case; the second delete fails because the value is already
  // gone.
  EXPECT_TRUE(store.DeleteValue(kSettings, "SEEK"));
  EXPECT_FALSE(store.DeleteValue(kSettings, "Seek"));
  EXPECT_FALSE(store.DeleteValue("Software\\Nothing", "Seek"));
  EXPECT_EQ(store.ValueNames(kSettings), (std::vector<std::string>{"Autostart"}));

  // Deleting Latein also removes its subkey Deeper, so deleting it again reports false.
  EXPECT_TRUE(store.DeleteKey(std::string(kSettings) + "\\LATEIN"));
  EXPECT_FALSE(store.KeyExists(std::string(kSettings) + "\\Latein\\Deeper"));
  EXPECT_FALSE(store.DeleteKey(std::string(kSettings) + "\\Latein"));
  EXPECT_TRUE(store.DeleteKey("Software\\Zarnik\\Vocabulary"));
  EXPECT_EQ(store.SubkeyNames(kSettings), (std::vector<std::string>{"DfA", "englisch", "Franzoesisch"}));
  // The root itself cannot be deleted.
  EXPECT_FALSE(store.DeleteKey(""));

  RegistryStore other(file_);
  EXPECT_EQ(other.SubkeyNames(kSettings), (std::vector<std::string>{"DfA", "englisch", "Franzoesisch"}));
  EXPECT_FALSE(other.KeyExists("Software\\Zarnik\\Vocabulary"));
}

TEST_F(RegistryStoreTest, KeepsWhatItDoesNotUnderstand) {
  // CRLF line ends, a key under another root, and a hex value continued onto a second line with a
  // trailing backslash.
  WriteFile(file_,
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Other]\r\n\"Keep\"=\"me\"\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Zarnik]\r\n\"Bin\"=hex:01,02,\\\r\n  03\r\n");
  RegistryStore store(file_);
  std::optional<RegistryValue> bin = store.ReadValue("Software\\Zarnik", "Bin");
  ASSERT_TRUE(bin.has_value());
  EXPECT_EQ(bin->type, RegistryType::kOther);
  ASSERT_TRUE(store.WriteDword("Software\\Zarnik", "Release", 49));

  std::string text = ReadFile(file_);
  // The key of the other root survives the rewrite, with its line ends turned into LF.
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Other]\n\"Keep\"=\"me\"\n"), std::string::npos) << text;
  // The continued hex value is joined into one line, and the new dword follows it: 49 is
  // hexadecimal 31, padded to eight digits.
  EXPECT_NE(text.find("\"Bin\"=hex:01,02,03\n\"Release\"=dword:00000031\n"), std::string::npos) << text;
}

TEST_F(RegistryStoreTest, RefusesWhatItCannotStore) {
  RegistryStore store(file_);
  EXPECT_FALSE(store.WriteText(kSettings, "Text", "two\nlines"));
  // A value directly at the root is refused, like a text holding a line break.
  EXPECT_FALSE(store.WriteText("", "AtTheRoot", "x"));
  // Refused writes create neither the file nor its folder.
  EXPECT_FALSE(fs::exists(file_));

  // A directory where the file's folder should be: writes fail, reads give nothing.
  WriteFile(dir_ / "blocker", "a file");
  RegistryStore blocked(dir_ / "blocker" / "registry.reg");
  EXPECT_FALSE(blocked.WriteDword(kSettings, "Part", 1));
  EXPECT_FALSE(blocked.ReadValue(kSettings, "Part").has_value());
  EXPECT_FALSE(blocked.CreateKey(kSettings));
}

TEST_F(RegistryStoreTest, ConcurrentWritersLoseNothing) {
  // Two stores on one file stand for two processes: each rewrites the whole
  // file, so only the lock around read-change-write keeps both writers' values.
  constexpr int kEach = 40;
  // Each thread opens its own store, as a separate process would.
  auto writer = [&](const std::string& prefix) {
    RegistryStore store(file_);
    for (int i = 0; i < kEach; ++i) {
      EXPECT_TRUE(store.WriteDword(kSettings, prefix + std::to_string(i), static_cast<uint32_t>(i)));
    }
  };
  std::thread a(writer, "a");
  std::thread b(writer, "b");
  a.join();
  b.join();
  RegistryStore store(file_);
  // 80 names: neither writer's whole-file rewrite dropped a value written by the other.
  EXPECT_EQ(store.ValueNames(kSettings).size(), 2u * kEach);
  EXPECT_EQ(store.ReadValue(kSettings, "b39")->dword, 39u);
  // No temporary file named after this process's id is left over once both writers are done.
  EXPECT_FALSE(fs::exists(file_.string() + ".tmp" + std::to_string(getpid())));
}

// Whatever stands at the file's place that is no regular file of an
// accepted size is not read (a device would never end, a FIFO would block),
// is reported once, and is left as it is.
TEST_F(RegistryStoreTest, RefusesFilesThatAreNoRegularFileOfAcceptedSize) {
  // The cases create things directly at file_, so its folder must exist first.
  fs::create_directories(file_.parent_path());
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file_); }},
      {"FIFO", [&] { ASSERT_EQ(mkfifo(file_.c_str(), 0644), 0); }},
      {"too large", [&] {
         // The header plus kMaxRegistryFileSize semicolons exceeds the limit by the length of the
         // header.
         WriteFile(file_, "Windows Registry Editor Version 5.00\n" +
                              std::string(static_cast<size_t>(kMaxRegistryFileSize), ';'));
       }},
  };
  for (const Case& c : cases) {
    // Removing first lets each case start from nothing; fs::remove on a symbolic link removes the
    // link, not /dev/zero.
    fs::remove(file_);
    c.make();
    // symlink_status looks at the link itself, so the comparison after the write shows the link or
    // FIFO was not replaced by a regular file.
    const fs::file_status before = fs::symlink_status(file_);
    RegistryStore store(file_);
    ::testing::internal::CaptureStderr();
    // Reads, lookups and writes are all refused, without blocking on the FIFO or the device.
    EXPECT_FALSE(store.ReadValue(kSettings, "Part").has_value()) << c.name;
    EXPECT_FALSE(store.KeyExists(kSettings)) << c.name;
    EXPECT_FALSE(store.WriteDword(kSettings, "Part", 1)) << c.name;
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(fs::symlink_status(file_).type(), before.type()) << c.name;
    // Reported once, whatever the number of reads.
    EXPECT_NE(said.find("is not a regular file of at most"), std::string::npos) << c.name;
    // find and rfind agree only when "settings:" occurs at most once; together with the check
    // above, the three calls produced exactly one report.
    EXPECT_EQ(said.find("settings:"), said.rfind("settings:")) << c.name << ": " << said;
  }
}

// Reading takes time in proportion to the file: a key path of 32,000 levels
// (deeper than any registry holds: skipped) and 80,000 values in one key.
TEST_F(RegistryStoreTest, ReadsDeepPathsAndManyValuesInLinearTime) {
  // With 32,000 levels below Software, the key lies far beyond the depth limit and is skipped
  // along with its value.
  std::string deep = "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software";
  for (int i = 0; i < 32000; ++i) deep += "\\a";
  deep += "]\n\"Name\"=\"deep\"\n\n[HKEY_LOCAL_MACHINE\\Software\\Many]\n";
  for (int i = 0; i < 80000; ++i) {
    // Each dword is i % 10, so V79999 holds 9.
    deep += "\"V" + std::to_string(i) + "\"=dword:" + std::to_string(i % 10) + "\n";
  }
  // In the .reg format "=-" deletes a value, so V7 is gone and 79,999 names remain.
  deep += "\"V7\"=-\n";
  fs::create_directories(file_.parent_path());
  WriteFile(file_, deep);
  RegistryStore store(file_);
  // Skipping the deep key creates none of its leading levels either.
  EXPECT_FALSE(store.KeyExists("Software\\a\\a\\a\\a"));
  const std::vector<std::string> names = store.ValueNames("Software\\Many");
  EXPECT_EQ(names.size(), 79999u);
  ASSERT_TRUE(store.ReadValue("Software\\Many", "V79999").has_value());
  EXPECT_EQ(store.ReadValue("Software\\Many", "V79999")->dword, 9u);
  EXPECT_FALSE(store.ReadValue("Software\\Many", "V7").has_value());
}

TEST_F(RegistryStoreTest, DefaultPathFollowsTheEnvironment) {
  struct Env {
    const char* name;
    std::optional<std::string> value;
  };
  // Sets or unsets each listed variable (nullopt unsets it) and returns the path that results.
  auto with = [](std::initializer_list<Env> envs) {
    for (const Env& e : envs) {
      if (e.value) setenv(e.name, e.value->c_str(), 1);
      else unsetenv(e.name);
    }
    return DefaultRegistryPath();
  };
  // Copied into strings right away, because a pointer returned by getenv may not survive later
  // setenv calls.
  const char* saved[] = {getenv("RUREREDADED_REGISTRY"), getenv("XDG_CONFIG_HOME"), getenv("HOME")};
  std::optional<std::string> old[3];
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) old[i] = saved[i];
  }

  EXPECT_EQ(with({{"RUREREDADED_REGISTRY", "/r/x.reg"}, {"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}}), "/r/x.reg");
  // An empty RUREREDADED_REGISTRY counts as unset, so XDG_CONFIG_HOME decides.
  EXPECT_EQ(with({{"RUREREDADED_REGISTRY", ""}, {"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}}),
            "/c/rureredaded/registry.reg");
  // With both variables unset, the path falls back to HOME/.config.
  EXPECT_EQ(with({{"RUREREDADED_REGISTRY", std::nullopt}, {"XDG_CONFIG_HOME", std::nullopt}, {"HOME", "/h"}}),
            "/h/.config/rureredaded/registry.reg");

  // Registry() follows the variable from one call to the next.
  with({{"RUREREDADED_REGISTRY", (dir_ / "one.reg").string()}});
  ASSERT_TRUE(Registry().WriteText("Software\\T", "V", "one"));
  with({{"RUREREDADED_REGISTRY", (dir_ / "two.reg").string()}});
  // two.reg lacks the value written to one.reg, which proves Registry() looked up the path again.
  EXPECT_FALSE(Registry().ReadValue("Software\\T", "V").has_value());
  EXPECT_TRUE(fs::exists(dir_ / "one.reg"));

  // Restores the saved values; a variable that was unset before is unset again.
  with({{"RUREREDADED_REGISTRY", old[0]}, {"XDG_CONFIG_HOME", old[1]}, {"HOME", old[2]}});
}

}  // namespace
}  // namespace platform
