/*
 * Checks the region locks against real files: SetUp writes a short scratch file and opens it twice
 * for reading and writing, so `first_` and `second_` are separate open files. Each test locks
 * single bytes or large regions from `kBase` on and checks which calls fail. The cases cover two
 * descriptors in one process, read-only descriptors, `dup`, a forked child, closing, and refused
 * regions.
 */
#include "platform/byte_range_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/test_scratch.h"

namespace platform {
namespace {

// Every region lies far past the end of the short file, which the locks allow.
constexpr uint64_t kBase = 1000000000;

class ByteRangeLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (testing::FreshTestDirectory() / "table.dbf").string();
    testing::WriteFile(path_, "small file");
    first_ = open(path_.c_str(), O_RDWR);
    // A second `open` rather than `dup` gives a second open file, so its locks and `first_`'s
    // exclude each other.
    second_ = open(path_.c_str(), O_RDWR);
    ASSERT_GE(first_, 0);
    ASSERT_GE(second_, 0);
  }
  void TearDown() override {
    close(first_);
    if (second_ >= 0) close(second_);
  }
  std::string path_;
  int first_ = -1;
  int second_ = -1;
};

TEST_F(ByteRangeLockTest, TwoDescriptorsOfOneProcessExcludeEachOther) {
  ASSERT_TRUE(LockRegion(first_, kBase + 5, 1));
  EXPECT_TRUE(LockRegion(first_, kBase + 5, 1));  // again by its holder: fine

  errno = 0;
  EXPECT_FALSE(LockRegion(second_, kBase + 5, 1));
  EXPECT_EQ(errno, EAGAIN);
  EXPECT_TRUE(IsRegionLockedByOthers(second_, kBase + 5, 1));
  EXPECT_FALSE(IsRegionLockedByOthers(first_, kBase + 5, 1));
  // The whole-table region overlaps the record region.
  EXPECT_FALSE(LockRegion(second_, kBase, kBase));
  EXPECT_TRUE(IsRegionLockedByOthers(second_, kBase, kBase));

  EXPECT_TRUE(LockRegion(second_, kBase + 6, 1));
  EXPECT_TRUE(LockRegion(second_, kBase, 1));
  // `second_` took kBase + 6 just above, so now `first_` is the one refused.
  EXPECT_FALSE(LockRegion(first_, kBase + 6, 1));

  ASSERT_TRUE(UnlockRegion(first_, kBase + 5, 1));
  EXPECT_FALSE(IsRegionLockedByOthers(second_, kBase + 5, 1));
  EXPECT_TRUE(LockRegion(second_, kBase + 5, 1));
}

TEST_F(ByteRangeLockTest, ReadOnlyFilesLockAgainstWritersButNotEachOther) {
  int reader = open(path_.c_str(), O_RDONLY);
  int otherReader = open(path_.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  ASSERT_GE(otherReader, 0);
  // Read-only descriptors get read locks, so both readers hold the same byte and only the writer
  // is shut out.
  EXPECT_TRUE(LockRegion(reader, kBase, 1));
  EXPECT_TRUE(LockRegion(otherReader, kBase, 1));
  EXPECT_FALSE(LockRegion(first_, kBase, 1));
  EXPECT_TRUE(UnlockRegion(reader, kBase, 1));
  EXPECT_TRUE(UnlockRegion(otherReader, kBase, 1));
  EXPECT_TRUE(LockRegion(first_, kBase, 1));
  EXPECT_FALSE(LockRegion(reader, kBase, 1));
  close(reader);
  close(otherReader);
}

TEST_F(ByteRangeLockTest, LocksBelongToTheOpenFile) {
  ASSERT_TRUE(LockRegion(first_, kBase, kBase));
  int duplicate = dup(first_);
  ASSERT_GE(duplicate, 0);
  EXPECT_TRUE(LockRegion(duplicate, kBase + 3, 1));  // the same open file
  EXPECT_FALSE(IsRegionLockedByOthers(duplicate, kBase + 3, 1));
  close(duplicate);
  // Closing the duplicate leaves `first_` open on the same open file, so the lock survives.
  EXPECT_FALSE(LockRegion(second_, kBase + 3, 1));  // still held through first_

  // Another process sees the lock too, and it ends with the open file.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int fd = open(path_.c_str(), O_RDWR);
    // The child exits 0 only if its own open file is refused at kBase + 7, inside the parent's
    // region.
    _exit(fd >= 0 && !LockRegion(fd, kBase + 7, 1) && IsRegionLockedByOthers(fd, kBase + 7, 1) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // Closing the last descriptor releases the lock, and reopening keeps TearDown's close valid.
  close(first_);
  first_ = open(path_.c_str(), O_RDWR);
  EXPECT_TRUE(LockRegion(second_, kBase + 3, 1));
}

TEST_F(ByteRangeLockTest, RefusesEmptyAndOverflowingRegions) {
  errno = 0;
  EXPECT_FALSE(LockRegion(first_, kBase, 0));
  EXPECT_EQ(errno, EINVAL);
  // The offset is above the largest `off_t`, so ValidRegion refuses before any system call.
  EXPECT_FALSE(LockRegion(first_, UINT64_MAX - 1, 5));
  EXPECT_FALSE(UnlockRegion(first_, kBase, 0));
  EXPECT_TRUE(LockRegion(second_, 0, 1));  // nothing was locked by the refusals
  EXPECT_FALSE(LockRegion(-1, kBase, 1));
}

}  // namespace
}  // namespace platform
