/*
 * Tests loading a shared test module, looking up its symbols, mapping addresses back to module
 * files, resolving Windows-style names through a registry drive map in a scratch directory, and
 * reading the module's string table; module paths come from the TEST_MODULE_PATH and
 * TEST_MODULE_PLAIN_PATH macros.
 */
#include "platform/dynamic_library.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/drive_map.h"
#include "platform/module_strings.h"
#include "platform/registry_store.h"
#include "platform/test_scratch.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  // Returns the canonical absolute form, as ModuleFileName reports it, or empty when realpath
  // fails.
  return realpath(path.c_str(), buffer) != nullptr ? buffer : "";
}

// An address inside the test program, for the module lookup below.
int LocalFunction() { return 1; }

TEST(DynamicLibraryTest, LoadsAndFindsSymbols) {
  void* library = LoadLibrary(TEST_MODULE_PATH);
  ASSERT_NE(library, nullptr) << LastLibraryError();
  auto add = reinterpret_cast<int (*)(int, int)>(GetProcAddress(library, "test_module_add"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  auto* data = static_cast<int*>(GetProcAddress(library, "test_module_data"));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(*data, 17);

  EXPECT_EQ(GetProcAddress(library, "no_such_function"), nullptr);
  // The failed lookup leaves the loader's message, which names the missing symbol.
  EXPECT_NE(LastLibraryError().find("no_such_function"), std::string::npos);
  EXPECT_EQ(GetProcAddress(library, nullptr), nullptr);

  // The module of an address: the library, the program, nothing.
  EXPECT_EQ(ModuleFileName(reinterpret_cast<void*>(add)), RealPath(TEST_MODULE_PATH));
  EXPECT_EQ(ModuleFileName(data), RealPath(TEST_MODULE_PATH));
  std::string program = RealPath("/proc/self/exe");
  EXPECT_EQ(ModuleFileName(reinterpret_cast<void*>(&LocalFunction)), program);
  EXPECT_EQ(ModuleFileName(nullptr), program);
  auto heap = std::make_unique<int>(0);
  // Heap memory lies in no loaded object's segment, so no module is found.
  EXPECT_EQ(ModuleFileName(heap.get()), "");

  EXPECT_TRUE(FreeLibrary(library));
  EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST(DynamicLibraryTest, ResolvesWindowsStyleNames) {
  fs::path dir = testing::FreshTestDirectory();
  testing::ScopedRegistryFile registry(dir / "registry.reg");
  fs::create_directories(dir / "Lib");
  fs::copy_file(TEST_MODULE_PATH, dir / "Lib/MyMod.so");
  fs::copy_file(TEST_MODULE_PATH, dir / "bare_mod.so");
  // Maps drive L to the scratch directory, so "L:\LIB\MYMOD.SO" must resolve to Lib/MyMod.so
  // despite the different letter case.
  ASSERT_TRUE(Registry().WriteText(kDriveMapKey, "L", dir.string()));

  void* byDrive = LoadLibrary("L:\\LIB\\MYMOD.SO");
  EXPECT_NE(byDrive, nullptr) << LastLibraryError();
  if (byDrive != nullptr) FreeLibrary(byDrive);

  std::string old = fs::current_path();
  ASSERT_EQ(chdir(dir.c_str()), 0);
  // Has no slash, so it is tried in the program's directory, then in the current one, where
  // ResolvePath must match it to bare_mod.so whatever its case.
  void* bare = LoadLibrary("BARE_MOD.SO");  // found in the current directory
  EXPECT_NE(bare, nullptr) << LastLibraryError();
  // The backslash makes this a path rather than a bare name, resolved against the current
  // directory.
  void* relative = LoadLibrary("lib\\mymod.so");
  EXPECT_NE(relative, nullptr) << LastLibraryError();
  if (bare != nullptr) {
    EXPECT_EQ(ModuleFileName(GetProcAddress(bare, "test_module_add")), RealPath("bare_mod.so"));
  }
  ASSERT_EQ(chdir(old.c_str()), 0);
  if (bare != nullptr) FreeLibrary(bare);
  if (relative != nullptr) FreeLibrary(relative);

  EXPECT_EQ(LoadLibrary("L:\\LIB\\MISSING.SO"), nullptr);
  // The failure message is expected to name the file as written.
  EXPECT_NE(LastLibraryError().find("MISSING.SO"), std::string::npos) << LastLibraryError();
  EXPECT_EQ(LoadLibrary(""), nullptr);
}

TEST(ModuleStringsTest, ReadsTheLibrarysStringTable) {
  void* library = LoadLibrary(TEST_MODULE_PATH);
  ASSERT_NE(library, nullptr) << LastLibraryError();
  EXPECT_STREQ(LoadModuleString(library, 100), "Table open error");
  EXPECT_STREQ(LoadModuleString(library, 8250), "Write failure. Record locked.");
  EXPECT_EQ(LoadModuleString(library, 150), nullptr);
  EXPECT_EQ(LoadModuleString(library, 0), nullptr);
  FreeLibrary(library);

  void* plain = LoadLibrary(TEST_MODULE_PLAIN_PATH);
  ASSERT_NE(plain, nullptr) << LastLibraryError();
  EXPECT_EQ(LoadModuleString(plain, 100), nullptr);
  FreeLibrary(plain);
}

}  // namespace
}  // namespace platform
