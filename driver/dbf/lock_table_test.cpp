// Locks of one process against another open file of the same table: the
// "peer" below opens the table file itself, so its byte-range locks belong
// to another open file exactly as another process's would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "driver/dbf/table_test_support.h"
#include "driver/files/lock_regions.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "platform/byte_range_lock.h"
#include "platform/paths.h"

namespace {

using namespace qrd::dbf::testing;
using qrd::files::kLockBase;
using qrd::files::RecordLockOffset;
using qrd::testing::FakeEngine;

class TableLocks : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir();
    path_ = dir_ + "locks.dbf";
    WORKAREA* wa = engine_.NewWorkArea(1);
    ASSERT_EQ(CreateTable(wa, dir_ + "locks", {Char("NAME", 8)}), 1);
    for (int i = 1; i <= 10; ++i) AppendRecord(wa, "rec" + std::to_string(i));
    ASSERT_EQ(dbfClose(wa), 1);
  }

  void TearDown() override {
    if (wa_ != nullptr) dbfClose(wa_);
    if (peer_ >= 0) close(peer_);
  }

  void Open(bool shared) {
    wa_ = OpenTable(engine_, 1, path_, shared);
    ASSERT_NE(wa_, nullptr);
  }

  // Another open file of the table.
  int Peer() {
    if (peer_ < 0) peer_ = open(platform::ResolvePath(path_).c_str(), O_RDWR);
    return peer_;
  }
  // Whether the peer could take the lock now (it lets go at once).
  bool PeerCanLock(uint64_t offset, uint64_t length = 1) {
    if (!platform::LockRegion(Peer(), offset, length)) return false;
    platform::UnlockRegion(Peer(), offset, length);
    return true;
  }

  int32_t Lock(uint16_t method, int32_t recno = 0, int32_t* list = nullptr) {
    DBLOCKINFO info{};
    info.method = method;
    info.recno = recno;
    info.list = list;
    info.result = 77;
    uint16_t returned = dbfLock(wa_, &info);
    EXPECT_EQ(returned, static_cast<uint16_t>(info.result));
    if (method == 5) lastCount_ = info.count;
    return info.result;
  }
  uint16_t LockedCount() {
    EXPECT_EQ(Lock(5), 1);
    return lastCount_;
  }
  std::vector<int32_t> LockList() {
    std::vector<int32_t> list(LockedCount(), -9);
    EXPECT_EQ(Lock(4, 0, list.data()), 1);
    return list;
  }

  FakeEngine engine_;
  std::string dir_, path_;
  WORKAREA* wa_ = nullptr;
  int peer_ = -1;
  uint16_t lastCount_ = 0;
};

TEST_F(TableLocks, ExclusiveTableGrantsEverythingAndRecordsNothing) {
  Open(false);
  EXPECT_EQ(Lock(2, 5), 1);
  EXPECT_EQ(LockedCount(), 0);
  EXPECT_EQ(Lock(3, 5), 0);
  EXPECT_EQ(Lock(1), 1);
  EXPECT_EQ(Lock(3, 0), 0);
  EXPECT_EQ(dbfUnlock(wa_, 0), 1);
  EXPECT_TRUE(engine_.errors().empty());
}

TEST_F(TableLocks, ListModeLocksAreListedCountedAndReleasedOneByOne) {
  Open(true);
  EXPECT_EQ(Lock(2, 3), 1);
  EXPECT_EQ(Lock(2, 7), 1);
  EXPECT_EQ(Lock(2, 3), 1);  // held already: not listed twice
  EXPECT_EQ(LockedCount(), 2);
  EXPECT_EQ(LockList(), (std::vector<int32_t>{3, 7}));
  EXPECT_FALSE(PeerCanLock(RecordLockOffset(3)));
  EXPECT_FALSE(PeerCanLock(RecordLockOffset(7)));
  EXPECT_TRUE(PeerCanLock(RecordLockOffset(5)));
  EXPECT_EQ(Lock(3, 3), 1);
  EXPECT_EQ(Lock(3, 5), 0);

  EXPECT_EQ(dbfUnlock(wa_, 3), 1);
  EXPECT_EQ(LockList(), (std::vector<int32_t>{7}));
  EXPECT_TRUE(PeerCanLock(RecordLockOffset(3)));
  EXPECT_FALSE(PeerCanLock(RecordLockOffset(7)));

  EXPECT_EQ(dbfUnlock(wa_, 0), 1);
  EXPECT_EQ(LockedCount(), 0);
  EXPECT_TRUE(PeerCanLock(RecordLockOffset(7)));
  EXPECT_TRUE(engine_.errors().empty());
}

TEST_F(TableLocks, TestReportsLocksOfOtherOpenFilesOnly) {
  Open(true);
  ASSERT_TRUE(platform::LockRegion(Peer(), RecordLockOffset(4), 1));
  EXPECT_EQ(Lock(3, 4), 1);  // held by the peer
  EXPECT_EQ(Lock(3, 6), 0);
  EXPECT_EQ(Lock(3, 0), 0);  // record 0 asks about this table's whole-file lock
  EXPECT_EQ(Lock(2, 6), 1);
  EXPECT_EQ(Lock(3, 6), 1);  // held by this table
  // Asking did not disturb this table's own lock.
  EXPECT_FALSE(PeerCanLock(RecordLockOffset(6)));
  platform::UnlockRegion(Peer(), RecordLockOffset(4), 1);
}

TEST_F(TableLocks, FileLockShutsOutOthersUntilUnlockAll) {
  Open(true);
  EXPECT_EQ(Lock(2, 2), 1);
  EXPECT_EQ(Lock(1), 1);
  EXPECT_EQ(Lock(3, 0), 1);
  EXPECT_EQ(LockedCount(), 0);  // the record locks went with the whole-file lock
  EXPECT_FALSE(PeerCanLock(kLockBase));
  EXPECT_FALSE(PeerCanLock(RecordLockOffset(9)));
  EXPECT_FALSE(PeerCanLock(RecordLockOffset(999999)));

  // Writing, appending and unlocking single records keep the whole file.
  ASSERT_EQ(dbfGo(wa_, 9), 1);
  ASSERT_EQ(dbfDelete(wa_), 1);
  ASSERT_EQ(dbfFlush(wa_), 1);
  AppendRecord(wa_, "eleven");
  ASSERT_EQ(dbfFlush(wa_), 1);
  EXPECT_EQ(dbfUnlock(wa_, 9), 1);
  EXPECT_FALSE(PeerCanLock(kLockBase));
  EXPECT_FALSE(PeerCanLock(RecordLockOffset(9)));
  EXPECT_FALSE(PeerCanLock(RecordLockOffset(11)));

  EXPECT_EQ(dbfUnlock(wa_, 0), 1);
  EXPECT_EQ(Lock(3, 0), 0);
  EXPECT_TRUE(PeerCanLock(kLockBase, qrd::files::kWholeFileLockLength));
  EXPECT_TRUE(engine_.errors().empty());
}

TEST_F(TableLocks, WritingAnExplicitlyLockedRecordKeepsItsLock) {
  Open(true);
  EXPECT_EQ(Lock(2, 4), 1);
  ASSERT_EQ(dbfGo(wa_, 4), 1);
  ASSERT_EQ(dbfDelete(wa_), 1);
  ASSERT_EQ(dbfFlush(wa_), 1);  // the write takes and drops its own lock
  EXPECT_EQ(LockList(), (std::vector<int32_t>{4}));
  EXPECT_FALSE(PeerCanLock(RecordLockOffset(4)));
  // The implicit lock of a write of another record is not kept.
  ASSERT_EQ(dbfGo(wa_, 5), 1);
  ASSERT_EQ(dbfDelete(wa_), 1);
  ASSERT_EQ(dbfFlush(wa_), 1);
  EXPECT_TRUE(PeerCanLock(RecordLockOffset(5)));
}

TEST_F(TableLocks, ListLockMakesTheNextAccessReadTheFileAgain) {
  Open(true);
  ASSERT_EQ(dbfGo(wa_, 2), 1);
  // Another writer changes record 2 behind this table's back.
  const int64_t at = 65 + 9 + 1;  // header, record 1, status byte of record 2
  ASSERT_EQ(pwrite(Peer(), "CHANGED!", 8, at), 8);
  EXPECT_EQ(CurrentRecord(wa_), " rec2    ");
  EXPECT_EQ(Lock(2, 2), 1);
  uint16_t deleted = 0;
  ASSERT_EQ(dbfDeleted(wa_, &deleted), 1);  // loads the record
  EXPECT_EQ(CurrentRecord(wa_), " CHANGED!");
}

TEST_F(TableLocks, ListIntoAnUnwritableArrayRaisesInvalidAddress) {
  Open(true);
  EXPECT_EQ(Lock(2, 3), 1);
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(page, MAP_FAILED);
  EXPECT_EQ(Lock(4, 0, static_cast<int32_t*>(page)), 0);
  EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrInvalidAddress);
  engine_.ClearErrors();
  EXPECT_EQ(Lock(4, 0, nullptr), 0);
  EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrInvalidAddress);
  munmap(page, 4096);
  // An empty list needs no array at all.
  EXPECT_EQ(dbfUnlock(wa_, 0), 1);
  engine_.ClearErrors();
  EXPECT_EQ(Lock(4, 0, nullptr), 1);
  EXPECT_TRUE(engine_.errors().empty());
}

TEST_F(TableLocks, UnknownMethodFails) {
  Open(true);
  EXPECT_EQ(Lock(6, 1), 0);
  EXPECT_EQ(Lock(0, 1), 0);
}

TEST_F(TableLocks, CachedSharedFileRecordsLocksWithoutSystemLocks) {
  WORKAREA* wa = engine_.NewWorkArea(1);
  wa->cacheHint = 2;
  DBOPENINFO info{};
  info.fileName = path_.c_str();
  info.alias = "CACHED";
  info.shared = 1;
  ASSERT_EQ(dbfOpen(wa, &info), 1);
  wa_ = wa;
  EXPECT_EQ(Lock(2, 3), 1);
  EXPECT_EQ(LockedCount(), 1);
  EXPECT_TRUE(PeerCanLock(RecordLockOffset(3)));
  EXPECT_EQ(dbfUnlock(wa_, 0), 1);
  EXPECT_EQ(LockedCount(), 0);
}

}  // namespace
