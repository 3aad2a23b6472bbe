// Shared fixture of the file layer's tests: an engine, a fresh directory per
// test, plain POSIX access to the files behind the layer's back, and a
// teardown that closes whatever a failed test left open.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "driver/files/file_layer.h"
#include "driver/files/open_files.h"
#include "driver/frame/testing/fake_engine.h"
#include "platform/test_scratch.h"

namespace qrd::files::testing {

class FileLayerTest : public ::testing::Test {
 protected:
  void SetUp() override { directory_ = platform::testing::FreshTestDirectory(); }

  void TearDown() override {
    bool leftOpen = FirstOpenFile() != nullptr;
    while (FileObject* file = FirstOpenFile()) Close(file);
    EXPECT_FALSE(leftOpen) << "a test left files open";
    EXPECT_EQ(engine_.LiveBlocks(), 0u) << "engine memory not released";
  }

  std::string PathOf(const std::string& name) const { return (directory_ / name).string(); }

  void WriteBytes(const std::string& name, const std::string& bytes) const {
    platform::testing::WriteFile(directory_ / name, bytes);
  }
  std::string ReadBytes(const std::string& name) const {
    return platform::testing::ReadFile(directory_ / name);
  }
  uintmax_t DiskSize(const std::string& name) const {
    return std::filesystem::file_size(directory_ / name);
  }

  // A text of n bytes whose every byte depends on its offset.
  static std::string Pattern(size_t n, unsigned seed = 7) {
    std::string text(n, '\0');
    for (size_t i = 0; i < n; ++i) {
      text[i] = static_cast<char>((i * 131 + seed + i / 1024) & 0xFF);
    }
    return text;
  }

  std::string ReadAll(FileObject* file) {
    int64_t size = Size(file);
    std::string text(static_cast<size_t>(size), '\0');
    EXPECT_EQ(Seek(file, 0, 0), 0);
    EXPECT_EQ(Read(file, text.data(), static_cast<uint32_t>(size)), size);
    return text;
  }

  qrd::testing::FakeEngine engine_;
  std::filesystem::path directory_;
};

}  // namespace qrd::files::testing
