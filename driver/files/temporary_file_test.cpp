// Temporary files in the system's temporary directory.
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "driver/files/file_layer.h"
#include "driver/files/file_test_support.h"
#include "driver/frame/errors.h"

namespace qrd::files::testing {
namespace {

class TemporaryFileTest : public FileLayerTest {
 protected:
  // Points TMPDIR at the fixture's directory so CreateTemporary makes its files there, and
  // remembers the previous value, or its absence, for TearDown.
  void SetUp() override {
    FileLayerTest::SetUp();
    const char* old = getenv("TMPDIR");
    hadTmpdir_ = old != nullptr;
    if (hadTmpdir_) oldTmpdir_ = old;
    setenv("TMPDIR", directory_.c_str(), 1);
  }
  // Restores TMPDIR exactly, unsetting it when it was unset before, so later tests see the
  // environment they started with.
  void TearDown() override {
    if (hadTmpdir_) {
      setenv("TMPDIR", oldTmpdir_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    FileLayerTest::TearDown();
  }

  bool hadTmpdir_ = false;
  std::string oldTmpdir_;
};

// Both calls use the prefix 66. The second call must pick another name, because the first file
// already exists and creation never reuses a file.
TEST_F(TemporaryFileTest, CreatesDistinctFilesNamedByPrefixAndDigits) {
  char first[kPathCapacity] = "66";
  char second[kPathCapacity] = "66";
  FileObject* a = CreateTemporary(first);
  FileObject* b = CreateTemporary(second);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_STRNE(first, second);
  for (const char* name : {first, second}) {
    std::filesystem::path path(name);
    EXPECT_EQ(path.parent_path(), directory_);
    std::string file = path.filename().string();
    // Eight characters are expected: the two prefix characters followed by six digits.
    ASSERT_EQ(file.size(), 8u) << file;
    EXPECT_EQ(file.substr(0, 2), "66");
    EXPECT_EQ(file.find_first_not_of("0123456789", 2), std::string::npos) << file;
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_STREQ(FullPathOf(a), first);
  EXPECT_EQ(Write(a, "run", 3), 3);
  EXPECT_EQ(Close(a), 0);
  EXPECT_EQ(Close(b), 0);
  unlink(first);
  unlink(second);
  EXPECT_TRUE(engine_.errors().empty());
}

// A missing directory makes every attempt fail. The test expects one creation error whose text
// begins with the path under that directory and prefix.
TEST_F(TemporaryFileTest, RaisesCreationErrorWhenNoNameCanBeCreated) {
  setenv("TMPDIR", (directory_ / "missing").c_str(), 1);
  char name[kPathCapacity] = "66";
  EXPECT_EQ(CreateTemporary(name), nullptr);
  ASSERT_EQ(engine_.errors().size(), 1u) << "one report after all attempts";
  EXPECT_EQ(engine_.errors()[0].code, kErrFileCreate);
  EXPECT_EQ(engine_.errors()[0].text.rfind((directory_ / "missing" / "66").string(), 0), 0u);
}

}  // namespace
}  // namespace qrd::files::testing
