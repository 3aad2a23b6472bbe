// Record and file locks through the qm_ calls: between two opens of one
// shared table in this program, and between programs.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine_test_support.h"

namespace qm::testing {
namespace {

// Opens one 8-record table twice in shared mode, as FIRST and SECOND, so the tests can check locks
// between two opens inside one program.
class LockTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The previous timeout is restored in TearDown so that later tests keep their own setting.
    previousTimeout_ = qm_SetLockTimeout(0);  // a refused lock fails after one second
    ASSERT_GT(CreatePeople("people.dbf"), 0) << qm_ErrorText();
    // Records 1 to 8 hold the names A to H in that order.
    AppendNames({"A", "B", "C", "D", "E", "F", "G", "H"});
    ASSERT_EQ(qm_Close(), 1) << qm_ErrorText();
    first_ = qm_UseEx(Path("people.dbf").c_str(), "FIRST", QM_SHARED, QM_NTX, 0);
    second_ = qm_UseEx(Path("people.dbf").c_str(), "SECOND", QM_SHARED, QM_NTX, 0);
    ASSERT_GT(first_, 0);
    ASSERT_GT(second_, 0) << qm_ErrorText();
  }
  void TearDown() override {
    qm_SetLockTimeout(previousTimeout_);
    EngineTest::TearDown();
  }

  // Sizes the vector by qm_LockCount and expects qm_LockList to fill exactly that many entries, in
  // the order they were taken.
  std::vector<int32_t> LockList(int32_t area) {
    qm_Select(area);
    std::vector<int32_t> records(static_cast<size_t>(qm_LockCount()));
    EXPECT_EQ(qm_LockList(records.data(), static_cast<int32_t>(records.size())),
              static_cast<int32_t>(records.size()));
    return records;
  }

  // A lock request of `area` that another area of this program keeps out:
  // it fails at once, without an error.
  void ExpectRefused(int32_t area, int32_t (*request)(int32_t), int32_t recno) {
    qm_Select(area);
    EXPECT_EQ(request(recno), 0) << "record " << recno;
    EXPECT_EQ(qm_ErrorCode(), 0) << "a refused lock raises no error";
  }

  // Ignores the record number so that ExpectRefused can take qm_Flock in place of qm_Rlock.
  static int32_t Flock(int32_t) { return qm_Flock(); }

  int32_t previousTimeout_ = 0;
  int32_t first_ = 0;
  int32_t second_ = 0;
};

TEST_F(LockTest, RecordLocksKeepOtherOpensOutUntilReleased) {
  qm_Select(first_);
  EXPECT_EQ(qm_Rlock(3), 1);
  EXPECT_EQ(qm_Rlock(7), 1);
  EXPECT_EQ(qm_Rlock(3), 1) << "a record held already";
  ASSERT_EQ(qm_Go(5), 1);
  EXPECT_EQ(qm_Rlock(0), 1) << "0 locks the current record";
  EXPECT_EQ(LockList(first_), (std::vector<int32_t>{3, 7, 5}));
  EXPECT_EQ(qm_IsLocked(7), 1);
  EXPECT_EQ(qm_IsLocked(8), 0);
  int32_t one = 0;
  // The return is the total count of 3 even though the buffer holds only 1 entry.
  EXPECT_EQ(qm_LockList(&one, 1), 3) << "a short buffer gets the first entries";
  EXPECT_EQ(one, 3);

  qm_Select(second_);
  EXPECT_EQ(qm_IsLocked(3), 1) << "held by the other open";
  EXPECT_EQ(qm_IsLocked(4), 0);
  ExpectRefused(second_, qm_Rlock, 3);
  EXPECT_EQ(qm_Rlock(4), 1);
  EXPECT_EQ(LockList(second_), (std::vector<int32_t>{4}));

  qm_Select(first_);
  ASSERT_EQ(qm_Unlock(3), 1);
  EXPECT_EQ(LockList(first_), (std::vector<int32_t>{7, 5}));
  qm_Select(second_);
  EXPECT_EQ(qm_Rlock(3), 1);

  qm_Select(first_);
  // 0 releases every lock this open holds, not just the current record: with record 5 current, the
  // count still drops to 0.
  ASSERT_EQ(qm_Unlock(0), 1);
  EXPECT_EQ(qm_LockCount(), 0);
  qm_Select(second_);
  EXPECT_EQ(qm_Rlock(7), 1);
  EXPECT_EQ(LockList(second_), (std::vector<int32_t>{4, 3, 7}));
}

TEST_F(LockTest, FileLockExcludesEveryOtherLock) {
  qm_Select(second_);
  ASSERT_EQ(qm_Rlock(2), 1);
  qm_Select(first_);
  ExpectRefused(first_, Flock, 0);
  qm_Select(second_);
  ASSERT_EQ(qm_Unlock(2), 1);

  qm_Select(first_);
  ASSERT_EQ(qm_Rlock(6), 1);
  // Record 6 was held; taking the file lock drops all record locks, so the count becomes 0.
  ASSERT_EQ(qm_Flock(), 1);
  EXPECT_EQ(qm_IsLocked(0), 1) << "this open holds the whole table";
  EXPECT_EQ(qm_LockCount(), 0) << "the record locks gave way to the file lock";
  EXPECT_EQ(qm_Rlock(4), 1) << "everything is granted under the file lock";

  qm_Select(second_);
  // 0 asks whether this open holds the file lock; the other open's file lock makes each record
  // read as locked instead.
  EXPECT_EQ(qm_IsLocked(0), 0);
  EXPECT_EQ(qm_IsLocked(4), 1);
  ExpectRefused(second_, qm_Rlock, 1);
  ExpectRefused(second_, Flock, 0);

  qm_Select(first_);
  ASSERT_EQ(qm_Unlock(0), 1);
  EXPECT_EQ(qm_IsLocked(0), 0);
  qm_Select(second_);
  EXPECT_EQ(qm_Flock(), 1);
}

TEST_F(LockTest, WrittenRecordStaysLockedAndIsReadAfreshByTheNextHolder) {
  qm_Select(second_);
  ASSERT_EQ(qm_Go(2), 1);
  ASSERT_EQ(Field("NAME"), "B");

  qm_Select(first_);
  ASSERT_EQ(qm_Go(2), 1);
  ASSERT_EQ(qm_Rlock(2), 1);
  ASSERT_EQ(qm_PutField("NAME", "BERTA"), 1) << qm_ErrorText();
  ASSERT_EQ(qm_Commit(), 1) << qm_ErrorText();
  // The commit keeps the record lock, so the other open is still refused.
  EXPECT_EQ(LockList(first_), (std::vector<int32_t>{2})) << "writing kept the lock";
  ExpectRefused(second_, qm_Rlock, 2);

  qm_Select(first_);
  ASSERT_EQ(qm_Unlock(2), 1);
  qm_Select(second_);
  ASSERT_EQ(qm_Rlock(2), 1);
  // SECOND read "B" before; taking the lock rereads the record, so it now sees the committed
  // value.
  EXPECT_EQ(Field("NAME"), "BERTA") << "the lock makes the record be read again";
}

// A one-way pipe for single-character messages between processes.
class Channel {
 public:
  Channel() { ok_ = pipe(fds_) == 0; }
  ~Channel() {
    close(fds_[0]);
    close(fds_[1]);
  }
  bool ok() const { return ok_; }
  // The write's result is discarded on purpose; a failed send shows up as a timeout in Receive.
  void Send(char c) { (void)!write(fds_[1], &c, 1); }
  // The next character, or 0 when none arrives within 20 seconds.
  char Receive() {
    pollfd p{fds_[0], POLLIN, 0};
    // The 20-second limit makes the test fail when the other process hangs, instead of blocking
    // forever.
    if (poll(&p, 1, 20000) != 1) return 0;
    char c = 0;
    return read(fds_[0], &c, 1) == 1 ? c : 0;
  }

 private:
  int fds_[2] = {-1, -1};
  bool ok_ = false;
};

TEST_F(LockTest, LocksOfAnotherProgramHoldUntilReleased) {
  // The other program is forked before it opens the table, so that it has
  // an open file of its own (a forked copy would share this one's locks).
  ASSERT_EQ(qm_CloseAll(), 1);
  Channel toHolder, toWaiter;
  ASSERT_TRUE(toHolder.ok() && toWaiter.ok());
  // Flushes buffered output before the fork so that the parent and the child don't both write it.
  std::fflush(nullptr);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  // The child opens the table, locks record 3 and reports 'L' or 'F'. It then waits for 'R',
  // releases all its locks and reports 'U' before exiting.
  if (holder == 0) {
    const bool locked = qm_UseEx(Path("people.dbf").c_str(), nullptr, QM_SHARED, QM_NTX, 0) > 0 &&
                        qm_Rlock(3) == 1;
    toWaiter.Send(locked ? 'L' : 'F');
    const bool released = toHolder.Receive() == 'R' && qm_Unlock(0) == 1;
    toWaiter.Send(released ? 'U' : 'F');
    // _exit leaves the child without running the parent's test teardown or exit handlers.
    _exit(released ? 0 : 1);
  }
  ASSERT_EQ(toWaiter.Receive(), 'L');
  ASSERT_GT(qm_UseEx(Path("people.dbf").c_str(), nullptr, QM_SHARED, QM_NTX, 0), 0)
      << qm_ErrorText();
  EXPECT_EQ(qm_IsLocked(3), 1);
  const auto start = std::chrono::steady_clock::now();
  // The other program holds record 3, so the request keeps retrying for the one-second timeout
  // before failing; the check allows 950 ms.
  EXPECT_EQ(qm_Rlock(3), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(950))
      << "the request kept trying for the lock timeout";
  // The other program's lock covers only record 3; record 4 is granted at once.
  EXPECT_EQ(qm_Rlock(4), 1);

  toHolder.Send('R');
  EXPECT_EQ(toWaiter.Receive(), 'U');
  int status = 0;
  // Reaps the child and checks that it released its lock and exited with 0.
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(qm_IsLocked(3), 0);
  EXPECT_EQ(qm_Rlock(3), 1);
}

TEST_F(LockTest, TablesNotSharedGrantEveryLockWithoutRecordingIt) {
  ASSERT_EQ(qm_CloseAll(), 1);
  ASSERT_GT(qm_UseEx(Path("people.dbf").c_str(), nullptr, QM_EXCLUSIVE, QM_NTX, 0), 0)
      << qm_ErrorText();
  // On a table opened exclusively, each lock is granted but not recorded, so the count stays 0.
  EXPECT_EQ(qm_Rlock(5), 1);
  EXPECT_EQ(qm_LockCount(), 0);
  EXPECT_EQ(qm_Flock(), 1);
  EXPECT_EQ(qm_Unlock(0), 1);
  ASSERT_EQ(qm_Close(), 1);

  // With no table selected the lock calls fail, an Rlock raises 3200, and qm_LockList returns -1.
  EXPECT_EQ(qm_Rlock(1), 0) << "no table selected";
  EXPECT_EQ(qm_ErrorCode(), 3200);
  EXPECT_EQ(qm_Unlock(0), 0);
  EXPECT_EQ(qm_LockList(nullptr, 0), -1);
}

}  // namespace
}  // namespace qm::testing
