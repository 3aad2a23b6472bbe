#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "driver/dbf/table_test_support.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "platform/byte_range_lock.h"
#include "platform/paths.h"

namespace {

using namespace qrd::dbf::testing;
using qrd::testing::FakeEngine;

constexpr uint64_t kHeaderLock = 1000000000;

class SharedTable : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir();
    path_ = dir_ + "SHARED.DBF";
    WORKAREA* wa = engine_.NewWorkArea(1);
    ASSERT_EQ(CreateTable(wa, dir_ + "shared", {Char("N", 3)}), 1);
    AppendRecord(wa, "one");
    ASSERT_EQ(dbfClose(wa), 1);
    wa_ = OpenTable(engine_, 1, path_, true);
    ASSERT_NE(wa_, nullptr);
  }

  void TearDown() override {
    if (wa_ != nullptr) dbfClose(wa_);
  }

  uint32_t Count() {
    uint32_t count = 0;
    dbfRecCount(wa_, &count);
    return count;
  }

  FakeEngine engine_;
  std::string dir_, path_;
  WORKAREA* wa_ = nullptr;
};

TEST_F(SharedTable, AppendsByAnotherWriterShowAtTheNextCount) {
  EXPECT_EQ(Count(), 1u);
  // Another process appends a record the way the driver does: record and
  // end marker over the old end marker.
  int fd = open(path_.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const char record[] = " two\x1A";
  ASSERT_EQ(pwrite(fd, record, 5, 65 + 4), 5);
  close(fd);
  EXPECT_EQ(Count(), 2u);
  ASSERT_EQ(dbfGo(wa_, 2), 1);
  EXPECT_EQ(CurrentRecord(wa_), " two");
}

TEST_F(SharedTable, AppendsThroughASecondWorkAreaShowInTheFirst) {
  WORKAREA* second = OpenTable(engine_, 2, path_, true, false, "SECOND");
  ASSERT_NE(second, nullptr);
  AppendRecord(second, "two");
  AppendRecord(second, "six");
  ASSERT_EQ(dbfClose(second), 1);
  EXPECT_EQ(Count(), 3u);
  ASSERT_EQ(dbfGo(wa_, 3), 1);
  EXPECT_EQ(CurrentRecord(wa_), " six");
  EXPECT_TRUE(engine_.errors().empty());
}

TEST_F(SharedTable, AppendWritesTheNewCountAtOnce) {
  AppendRecord(wa_, "two");
  std::vector<uint8_t> bytes = ReadFileBytes(path_);
  EXPECT_EQ(bytes[4], 2);  // the header already counts the new record
  ASSERT_EQ(dbfFlush(wa_), 1);
  bytes = ReadFileBytes(path_);
  ASSERT_EQ(bytes.size(), 65u + 2 * 4 + 1);
  EXPECT_EQ(bytes[65 + 4 + 1], 't');
}

TEST_F(SharedTable, QuietAppendGivesUpWhenTheHeaderStaysLocked) {
  std::string resolved = platform::ResolvePath(path_);
  int fd = open(resolved.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(platform::LockRegion(fd, kHeaderLock, 1));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(dbfAppend(wa_, 2), 1);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(900));  // the lock timeout of one second
  EXPECT_TRUE(engine_.errors().empty());
  EXPECT_EQ(Count(), 1u);
  platform::UnlockRegion(fd, kHeaderLock, 1);
  EXPECT_EQ(dbfAppend(wa_, 2), 0);
  EXPECT_EQ(Count(), 2u);
  close(fd);
}

}  // namespace
