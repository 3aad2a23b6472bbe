#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "driver/dbf/read_ahead.h"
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
    path_ = dir_ + "shared.dbf";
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

// A read-only shared open walked in record order: the walk goes on into what
// another process appends meanwhile, and a record read anew (by a jump, after
// a lock, or once the records read ahead have aged) is the one in the file.
class SharedReadOnlyWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir();
    path_ = dir_ + "WALK.DBF";
    WORKAREA* wa = engine_.NewWorkArea(1);
    ASSERT_EQ(CreateTable(wa, dir_ + "walk", {Char("N", 3)}), 1);
    for (const char* body : {"r1", "r2", "r3", "r4", "r5", "r6"}) AppendRecord(wa, body);
    ASSERT_EQ(dbfClose(wa), 1);
    wa_ = OpenTable(engine_, 1, path_, true, true);
    ASSERT_NE(wa_, nullptr);
    writer_ = open(platform::ResolvePath(path_).c_str(), O_WRONLY);
    ASSERT_GE(writer_, 0);
  }

  void TearDown() override {
    if (wa_ != nullptr) dbfClose(wa_);
    if (writer_ >= 0) close(writer_);
  }

  // Another process writes record recno (and the end marker after it when
  // it is a new last record).
  void WriteFromOutside(uint32_t recno, const std::string& body, bool last = false) {
    std::string bytes = " " + body + std::string(3 - body.size(), ' ') + (last ? "\x1A" : "");
    ASSERT_EQ(pwrite(writer_, bytes.data(), bytes.size(), kHeaderLength + (recno - 1) * 4),
              static_cast<ssize_t>(bytes.size()));
  }

  // The record the table stands on, loaded as a caller would.
  std::string Current() {
    uint16_t deleted = 0;
    EXPECT_EQ(dbfDeleted(wa_, &deleted), 1);
    return CurrentRecord(wa_);
  }

  std::string SkipOn() {
    EXPECT_EQ(dbfSkip(wa_, 1), 1);
    int32_t eof = 0;
    dbfEof(wa_, &eof);
    return eof != 0 ? "EOF" : Current();
  }

  static constexpr uint32_t kHeaderLength = 65;
  FakeEngine engine_;
  std::string dir_, path_;
  WORKAREA* wa_ = nullptr;
  int writer_ = -1;
};

TEST_F(SharedReadOnlyWalk, GoesOnIntoRecordsAppendedMeanwhile) {
  ASSERT_EQ(dbfGoTop(wa_), 1);
  EXPECT_EQ(Current(), " r1 ");
  EXPECT_EQ(SkipOn(), " r2 ");
  WriteFromOutside(7, "r7");
  WriteFromOutside(8, "r8", true);
  for (const char* expected : {" r3 ", " r4 ", " r5 ", " r6 ", " r7 ", " r8 "}) {
    EXPECT_EQ(SkipOn(), expected);
  }
  EXPECT_EQ(SkipOn(), "EOF");
  WriteFromOutside(9, "r9", true);
  uint32_t count = 0;
  dbfRecCount(wa_, &count);
  EXPECT_EQ(count, 9u);
  EXPECT_TRUE(engine_.errors().empty());
}

TEST_F(SharedReadOnlyWalk, ReadsAnewAfterAJumpALockOrAWhile) {
  ASSERT_EQ(dbfGoTop(wa_), 1);
  EXPECT_EQ(SkipOn(), " r2 ");  // the records from 2 on are read ahead now
  WriteFromOutside(2, "n2");
  WriteFromOutside(3, "n3");
  ASSERT_EQ(dbfGo(wa_, 3), 1);
  EXPECT_EQ(Current(), " n3 ") << "a jump reads the file";
  ASSERT_EQ(dbfGo(wa_, 2), 1);
  EXPECT_EQ(Current(), " n2 ");

  EXPECT_EQ(SkipOn(), " n3 ");
  WriteFromOutside(4, "n4");
  DBLOCKINFO lock{};
  lock.method = 2;  // lock a record, keeping the others locked
  lock.recno = 3;
  ASSERT_EQ(dbfLock(wa_, &lock), 1);
  EXPECT_EQ(Value(lock.result), 1);  // a packed field, read by value
  EXPECT_EQ(SkipOn(), " n4 ") << "nothing read before a lock is served after it";

  WriteFromOutside(5, "n5");
  std::this_thread::sleep_for(std::chrono::milliseconds(qrd::dbf::kReadAheadLifeMilliseconds + 30));
  EXPECT_EQ(SkipOn(), " n5 ") << "records read ahead serve only while they are young";
  EXPECT_TRUE(engine_.errors().empty());
}

}  // namespace
