// Test helpers: a fresh directory per test and a private registry file.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace platform::testing {

// A new, empty directory named after the running test, below the working
// directory (each test binary runs in a scratch directory of its own).
inline std::filesystem::path FreshTestDirectory() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  std::filesystem::path dir = std::filesystem::absolute("scratch") / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Points the process's registry at `file` for the lifetime of the object.
class ScopedRegistryFile {
 public:
  explicit ScopedRegistryFile(const std::filesystem::path& file) {
    const char* old = getenv("RUREREDADED_REGISTRY");
    had_old_ = old != nullptr;
    if (had_old_) old_ = old;
    setenv("RUREREDADED_REGISTRY", file.c_str(), 1);
  }
  ~ScopedRegistryFile() {
    if (had_old_) {
      setenv("RUREREDADED_REGISTRY", old_.c_str(), 1);
    } else {
      unsetenv("RUREREDADED_REGISTRY");
    }
  }
  ScopedRegistryFile(const ScopedRegistryFile&) = delete;
  ScopedRegistryFile& operator=(const ScopedRegistryFile&) = delete;

 private:
  bool had_old_ = false;
  std::string old_;
};

}  // namespace platform::testing
