// Locks between real processes: the processes are forked from the test
// before any of them opens the table, so that each opens its own file (a
// forked copy of an open file would share its locks).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "driver/frame/little_endian.h"
#include "driver/dbf/table_test_support.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "driver/ntx/invariant_check.h"
#include "driver/ntx/ntx_test_support.h"
#include "driver/ntx/order_state.h"

namespace {

using namespace qrd::dbf::testing;
using qrd::testing::FakeEngine;
using Clock = std::chrono::steady_clock;

// A one-way pipe for single-character messages between processes.
class Channel {
 public:
  // ok_ is checked by the tests before the channel is used; the destructor closes both ends in
  // each process that holds the copy.
  Channel() { ok_ = pipe(fds_) == 0; }
  ~Channel() {
    close(fds_[0]);
    close(fds_[1]);
  }
  bool ok() const { return ok_; }
  // The write's result is discarded; a lost character shows up as a Receive timeout.
  void Send(char c) { (void)!write(fds_[1], &c, 1); }
  // The next character, or 0 when none arrives within the timeout.
  char Receive(int timeoutMs = 20000) {
    pollfd p{fds_[0], POLLIN, 0};
    // A timeout or poll error gives 0, which never matches the letters the tests send.
    if (poll(&p, 1, timeoutMs) != 1) return 0;
    char c = 0;
    return read(fds_[0], &c, 1) == 1 ? c : 0;
  }

 private:
  int fds_[2] = {-1, -1};
  bool ok_ = false;
};

// Runs body in a new process that ends with body's result as its exit code
// (without running the test program's own cleanup).
pid_t Spawn(const std::function<int()>& body) {
  // Flushing before fork keeps output buffered in the parent from being printed a second time by
  // the child.
  std::fflush(nullptr);
  const pid_t pid = fork();
  // _exit skips atexit handlers and gtest teardown in the child, so only the parent reports.
  if (pid == 0) _exit(body());
  return pid;
}

// The exit code of the process, or -1 when it did not end normally.
int Join(pid_t pid) {
  int status = 0;
  // A process killed by a signal gives -1, as KilledProcessLeavesNoLockBehind expects.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// info is zeroed so fields the method does not use start at 0; the answer is taken from
// info.result, not the return.
int32_t LockRequest(WORKAREA* wa, uint16_t method, int32_t recno) {
  DBLOCKINFO info{};
  info.method = method;
  info.recno = recno;
  dbfLock(wa, &info);
  return info.result;
}

class ProcessLocks : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = ScratchDir(); }

  // The table is closed after filling so that each process later opens the file itself instead of
  // sharing a forked handle.
  void CreateRecords(int count) {
    path_ = dir_ + "shared.dbf";
    WORKAREA* wa = engine_.NewWorkArea(1);
    ASSERT_EQ(CreateTable(wa, dir_ + "shared", {Char("NAME", 8)}), 1);
    for (int i = 1; i <= count; ++i) AppendRecord(wa, "rec" + std::to_string(i));
    ASSERT_EQ(dbfClose(wa), 1);
  }

  WORKAREA* OpenShared(uint16_t area = 1) { return OpenTable(engine_, area, path_, true); }

  FakeEngine engine_;
  std::string dir_, path_;
};

// The holder keeps record 5 locked until told 'R'; meanwhile the waiter sees it locked by test
// (3), fails to lock it after about one second, can still lock record 6, and cannot lock the whole
// file.
TEST_F(ProcessLocks, RecordLockOfAnotherProcessHoldsUntilReleased) {
  CreateRecords(10);
  Channel toHolder, toWaiter;
  ASSERT_TRUE(toHolder.ok() && toWaiter.ok());
  const pid_t holder = Spawn([&] {
    WORKAREA* wa = OpenShared();
    if (wa == nullptr || LockRequest(wa, 2, 5) != 1) return 1;
    toWaiter.Send('L');
    if (toHolder.Receive() != 'R') return 2;
    if (dbfUnlock(wa, 5) != 1) return 3;
    toWaiter.Send('U');
    return dbfClose(wa) == 1 ? 0 : 4;
  });
  ASSERT_GT(holder, 0);

  WORKAREA* wa = OpenShared();
  ASSERT_NE(wa, nullptr);
  // Measured below: a lock attempt on a held record gives up after at least 1 and under 3 seconds.
  engine_.task().lockTimeout = 0;  // counts as one second
  ASSERT_EQ(toWaiter.Receive(), 'L');
  EXPECT_EQ(LockRequest(wa, 3, 5), 1);  // another process holds it
  const auto start = Clock::now();
  EXPECT_EQ(LockRequest(wa, 2, 5), 0);
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(1000));
  EXPECT_LT(waited, std::chrono::milliseconds(3000));
  EXPECT_EQ(LockRequest(wa, 2, 6), 1);  // other records stay free
  EXPECT_EQ(LockRequest(wa, 1, 0), 0);  // and the whole file is not to be had
  EXPECT_TRUE(engine_.errors().empty());

  toHolder.Send('R');
  ASSERT_EQ(toWaiter.Receive(), 'U');
  // After the release the test reports it free and the lock is granted.
  EXPECT_EQ(LockRequest(wa, 3, 5), 0);
  EXPECT_EQ(LockRequest(wa, 2, 5), 1);
  EXPECT_EQ(Join(holder), 0);
  EXPECT_EQ(dbfClose(wa), 1);
}

// The holder keeps record 2 locked for 2.5 seconds and then closes; the parent's flush of the
// deleted record must wait, reporting only kErrLockWait while it waits.
TEST_F(ProcessLocks, RecordWriteWaitsWithLockMessagesUntilTheRecordIsFree) {
  CreateRecords(3);
  Channel toWaiter;
  const pid_t holder = Spawn([&] {
    WORKAREA* wa = OpenShared();
    if (wa == nullptr || LockRequest(wa, 2, 2) != 1) return 1;
    toWaiter.Send('L');
    usleep(2500 * 1000);
    return dbfClose(wa) == 1 ? 0 : 2;  // closing releases the lock
  });
  ASSERT_GT(holder, 0);
  WORKAREA* wa = OpenShared();
  ASSERT_NE(wa, nullptr);
  ASSERT_EQ(toWaiter.Receive(), 'L');
  ASSERT_EQ(dbfGo(wa, 2), 1);
  ASSERT_EQ(dbfDelete(wa), 1);
  const auto start = Clock::now();
  ASSERT_EQ(dbfFlush(wa), 1);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1500));
  ASSERT_GE(engine_.errors().size(), 1u);
  for (const auto& error : engine_.errors()) EXPECT_EQ(error.code, qrd::kErrLockWait);
  EXPECT_EQ(Join(holder), 0);
  EXPECT_EQ(dbfClose(wa), 1);
  // With one field the header is 32 * 2 + 1 = 65 bytes and records are 1 + 8 = 9, so record 2's
  // delete flag sits at byte 65 + 9.
  EXPECT_EQ(ReadFileBytes(path_)[65 + 9], '*');
}

// Locks die with the process: after SIGKILL the record and the whole file are free at once, with
// no timeout wait.
TEST_F(ProcessLocks, KilledProcessLeavesNoLockBehind) {
  CreateRecords(10);
  Channel toParent;
  const pid_t holder = Spawn([&] {
    WORKAREA* wa = OpenShared();
    if (wa == nullptr || LockRequest(wa, 2, 5) != 1 || LockRequest(wa, 1, 0) != 1) return 1;
    toParent.Send('L');
    pause();
    return 0;
  });
  ASSERT_GT(holder, 0);
  WORKAREA* wa = OpenShared();
  ASSERT_NE(wa, nullptr);
  ASSERT_EQ(toParent.Receive(), 'L');
  EXPECT_EQ(LockRequest(wa, 3, 5), 1);
  // Method 3 with record 0 asks only whether this process holds the whole file, so the other
  // process's whole-file lock gives 0.
  EXPECT_EQ(LockRequest(wa, 3, 0), 0);  // not this process's whole-file lock
  ASSERT_EQ(kill(holder, SIGKILL), 0);
  EXPECT_EQ(Join(holder), -1);
  const auto start = Clock::now();
  EXPECT_EQ(LockRequest(wa, 3, 5), 0);
  EXPECT_EQ(LockRequest(wa, 1, 0), 1);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(dbfClose(wa), 1);
}

// ---- four processes appending to one table with two orders ----

constexpr int kWriters = 4;
constexpr int kAppendsEach = 2000;

// Gives eight characters such as "W1-00001", filling the NAME field; the writer digit sits at
// index 1 and the sequence starts at index 3.
std::string NameOf(int writer, int i) {
  char text[16];
  std::snprintf(text, sizeof text, "W%d-%05d", writer, i);
  return text;
}
// The second order sorts by sequence number first.
std::string CodeOf(int writer, int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%05d%d", i, writer);
  return text;
}

uint16_t PutText(WORKAREA* wa, uint16_t field, const std::string& text) {
  VALUE value{};
  value.type = 1024;
  value.data.text = const_cast<char*>(text.c_str());
  return dbfPutValue(wa, field, &value);
}

// One writer: appends its records through both orders; 0 on success.
// Reports 'R' when ready and starts on 'G', so that all writers run at once.
int AppendAsWriter(FakeEngine& engine, const std::string& path, const std::string& nameIndex,
                   const std::string& codeIndex, int writer, Channel& ready, Channel& go) {
  WORKAREA* wa = OpenTable(engine, 1, path, true);
  if (wa == nullptr) return 10;
  engine.task().lockTimeout = 30;
  if (qrd::ntx::testing::AddOrder(wa, nameIndex) == 0) return 11;
  if (qrd::ntx::testing::AddOrder(wa, codeIndex) == 0) return 12;
  ready.Send('R');
  if (go.Receive() != 'G') return 17;
  for (int i = 1; i <= kAppendsEach; ++i) {
    // Any nonzero return from dbfAppend is taken as failure here.
    if (dbfAppend(wa, 0) != 0) return 13;
    if (PutText(wa, 1, NameOf(writer, i)) != 1 || PutText(wa, 2, CodeOf(writer, i)) != 1) return 14;
  }
  if (dbfClose(wa) != 1) return 15;
  return engine.errors().empty() ? 0 : 16;
}

// Four processes each append 2000 records through two NTX orders after starting together; the
// table must hold every record once with matching codes and a correct header count, and both index
// trees must hold all 8000 entries.
TEST_F(ProcessLocks, FourWritersAppendThroughTwoOrdersWithoutLosingARecord) {
  path_ = dir_ + "words.dbf";
  const std::string nameIndex = dir_ + "NAME.NTX", codeIndex = dir_ + "CODE.NTX";
  {
    WORKAREA* wa = engine_.NewWorkArea(1);
    ASSERT_EQ(CreateTable(wa, dir_ + "words", {Char("NAME", 8), Char("CODE", 6)}), 1);
    ASSERT_EQ(dbfClose(wa), 1);
    qrd::ntx::testing::IndexLayout name;
    name.keyExpression = "NAME";
    name.keySize = 8;
    qrd::ntx::testing::WriteEmptyIndex(nameIndex, name);
    qrd::ntx::testing::IndexLayout code;
    code.keyExpression = "CODE";
    code.keySize = 6;
    qrd::ntx::testing::WriteEmptyIndex(codeIndex, code);
  }

  Channel ready, go;
  std::vector<pid_t> writers;
  for (int w = 1; w <= kWriters; ++w) {
    writers.push_back(Spawn(
        [&, w] { return AppendAsWriter(engine_, path_, nameIndex, codeIndex, w, ready, go); }));
    ASSERT_GT(writers.back(), 0);
  }
  for (int w = 1; w <= kWriters; ++w) ASSERT_EQ(ready.Receive(), 'R');
  const auto start = Clock::now();
  for (int w = 1; w <= kWriters; ++w) go.Send('G');
  for (pid_t pid : writers) EXPECT_EQ(Join(pid), 0) << "writer " << pid;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  const uint32_t total = kWriters * kAppendsEach;
  const std::vector<uint8_t> bytes = ReadFileBytes(path_);
  EXPECT_EQ(qrd::GetLe32(bytes.data() + 4), total);  // the header count
  // HeaderLengthFor(2) is 97 and a record is the delete flag plus 8 + 6, so 8000 records make 97 +
  // 120000 + 1 end-of-file byte.
  const size_t headerLength = 32 * 3 + 1, recordLength = 1 + 8 + 6;
  ASSERT_EQ(bytes.size(), headerLength + total * recordLength + 1);
  EXPECT_EQ(bytes.back(), 0x1A);

  std::map<std::string, int> seen;
  int switches = 0;  // neighbouring records from different writers
  for (uint32_t n = 0; n < total; ++n) {
    const char* record = reinterpret_cast<const char*>(bytes.data() + headerLength + n * recordLength);
    const std::string name(record + 1, 8), code(record + 9, 6);
    ++seen[name];
    // Decodes the writer and the sequence back from the name, so the code field can be checked
    // against the same writer's CodeOf.
    const int writer = name[1] - '0', i = std::atoi(name.c_str() + 3);
    EXPECT_EQ(record[0], ' ');
    EXPECT_EQ(code, CodeOf(writer, i)) << "record " << n + 1;
    // record[2] is the writer digit (after the delete flag and 'W'); comparing it with the
    // previous record counts how often writers alternate.
    if (n > 0 && record[2] != record[2 - static_cast<long>(recordLength)]) ++switches;
  }
  std::printf("[ figures  ] %d processes x %d appends = %u records, 2 orders, %.2f s, "
              "%d changes of writer in record order\n",
              kWriters, kAppendsEach, total, seconds, switches);
  RecordProperty("seconds", std::to_string(seconds));
  // At least three changes means all four writers were interleaved rather than appending one after
  // another.
  EXPECT_GE(switches, kWriters - 1);
  // 8000 distinct names with each seen once rules out both lost and doubled records.
  ASSERT_EQ(seen.size(), total);  // none lost: every name once
  for (int w = 1; w <= kWriters; ++w) {
    for (int i = 1; i <= kAppendsEach; ++i) EXPECT_EQ(seen[NameOf(w, i)], 1) << NameOf(w, i);
  }

  WORKAREA* wa = OpenTable(engine_, 1, path_, false);
  ASSERT_NE(wa, nullptr);
  ASSERT_NE(qrd::ntx::testing::AddOrder(wa, nameIndex), 0);
  ASSERT_NE(qrd::ntx::testing::AddOrder(wa, codeIndex), 0);
  qrd::dbf::TableState& state = *qrd::dbf::StateOf(wa);
  // Each order's tree is checked for its shape and for entries that match the table's records.
  for (qrd::ntx::OrderState* order = qrd::ntx::FirstOrder(state); order != nullptr;
       order = order->next) {
    qrd::ntx::TreeReport report = qrd::ntx::CheckTree(*order);
    qrd::ntx::CheckEntriesAgainstTable(*order, report);
    EXPECT_TRUE(report.ok) << order->path << ": " << report.problem;
    EXPECT_EQ(report.entries.size(), total) << order->path;
  }
  EXPECT_EQ(dbfClose(wa), 1);
  EXPECT_TRUE(engine_.errors().empty());
}

}  // namespace
