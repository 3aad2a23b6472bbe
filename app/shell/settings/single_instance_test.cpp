/*
 * Tests SingleInstance across real processes. The test process, or a forked child, claims a name
 * of its own, and further forked children start later instances. Each child exits with a code that
 * says whether it became first, and the parent reads that code through waitpid. The first instance
 * serves requests by polling RequestDescriptor and calling ServeRequests, and ServeUntil bounds
 * every wait so that a failed handoff fails a check instead of hanging. The last test checks that
 * DefaultInstanceName follows the registry file in the environment.
 */
#include "app/shell/settings/single_instance.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace rure::shell {
namespace {

// A name of this test run's own, so that a running program is never asked.
std::string TestName(const char* what) {
  // The pid suffix also keeps test runs that happen at the same time apart; for example,
  // TestName("race") in process 4242 gives "test/race/4242".
  return std::string("test/") + what + "/" + std::to_string(getpid());
}

// Serves requests until `count` restores were seen or the time is up.
int ServeUntil(SingleInstance& instance, int count, std::chrono::milliseconds limit) {
  // Only kRestore requests are counted; capture requests are served but do not add to the count.
  // The result is below count when the limit passes first.
  int restores = 0;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (restores < count && std::chrono::steady_clock::now() < end) {
    // The 50 ms poll timeout brings the loop back to check the deadline. A timeout (0) and an
    // error (-1) both skip serving.
    pollfd watched{instance.RequestDescriptor(), POLLIN, 0};
    if (poll(&watched, 1, 50) > 0) {
      instance.ServeRequests([&](InstanceRequest request) {
        if (request == InstanceRequest::kRestore) ++restores;
      });
    }
  }
  return restores;
}

int ExitCodeOf(pid_t child) {
  int status = 0;
  // A child killed by a signal, or a failed waitpid, gives -1, which matches neither start code,
  // so the expectation on it fails.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The codes must stay apart from each other and from 1 (the gate error) and -1 (no normal exit).
// In the race test the winner adds its restore count to kFirstStart: 30 + 3 = 33 with four starts.
constexpr int kSecondStart = 20;
constexpr int kFirstStart = 30;

TEST(SingleInstanceTest, ASecondProcessAsksTheFirstToRestoreAndEnds) {
  const std::string name = TestName("second");
  SingleInstance first(name);
  ASSERT_TRUE(first.IsFirst());
  ASSERT_GE(first.RequestDescriptor(), 0);

  // The child leaves through _exit, so it skips exit handlers and the flushing of stdio buffers
  // copied from the parent.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SingleInstance second(name);
    _exit(second.IsFirst() ? kFirstStart : kSecondStart);
  }
  // The restore is served while the child runs and only then is the child reaped; its exit code
  // then shows that it took the later-start path.
  EXPECT_EQ(ServeUntil(first, 1, std::chrono::seconds(10)), 1);
  EXPECT_EQ(ExitCodeOf(child), kSecondStart);

  // Nothing else is waiting: serving again returns at once without a call.
  int calls = 0;
  // This call has no poll before it, so it checks that ServeRequests returns at once when nothing
  // waits.
  first.ServeRequests([&](InstanceRequest) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(SingleInstanceTest, LaterStartsPassTheirRequestsOn) {
  const std::string name = TestName("requests");
  SingleInstance first(name);
  ASSERT_TRUE(first.IsFirst());
  // The requests come in an order other than the enum's, so the final comparison shows that each
  // one arrives as sent and in sequence, not only that the right number arrived.
  const InstanceRequest asked[] = {InstanceRequest::kCapture2, InstanceRequest::kCapture1,
                                   InstanceRequest::kRestore};
  std::vector<InstanceRequest> served;
  for (InstanceRequest request : asked) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SingleInstance later(name, request);
      _exit(later.IsFirst() ? kFirstStart : kSecondStart);
    }
    // Each child is served and reaped before the next fork, so served grows by exactly one in each
    // pass and its order matches asked.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const size_t before = served.size();
    while (served.size() == before && std::chrono::steady_clock::now() < end) {
      pollfd watched{first.RequestDescriptor(), POLLIN, 0};
      if (poll(&watched, 1, 50) > 0) {
        first.ServeRequests([&](InstanceRequest got) { served.push_back(got); });
      }
    }
    EXPECT_EQ(ExitCodeOf(child), kSecondStart);
  }
  EXPECT_EQ(served, std::vector<InstanceRequest>(std::begin(asked), std::end(asked)));
}

TEST(SingleInstanceTest, TheNameIsFreeOnceTheFirstInstanceEnds) {
  const std::string name = TestName("free");
  pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    SingleInstance first(name);
    // _exit skips the destructor, so nothing closes the socket explicitly; only the end of the
    // process releases the name.
    _exit(first.IsFirst() ? kFirstStart : kSecondStart);  // ends without removing anything
  }
  ASSERT_EQ(ExitCodeOf(holder), kFirstStart);

  // This claim succeeds only because the name went away with the holder.
  SingleInstance next(name);
  EXPECT_TRUE(next.IsFirst());
  EXPECT_GE(next.RequestDescriptor(), 0);
}

TEST(SingleInstanceTest, OfManyStartsAtOnceExactlyOneRuns) {
  const std::string name = TestName("race");
  constexpr int kStarts = 4;
  // The pipe is a start gate. Every child blocks in read until all write ends are closed; read
  // then returns 0 (end of file), and all the children try to claim the name at nearly the same
  // moment.
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kStarts; ++i) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child closes its own copy of the write end, or that copy alone would keep the pipe
      // open and read would never return.
      close(gate[1]);
      char go;
      // Data or an error from read exits with 1, which is counted among the firsts and so fails
      // the checks below.
      if (read(gate[0], &go, 1) != 0) _exit(1);  // all start when the gate closes
      SingleInstance instance(name);
      // Only the one that claimed the name goes on. It expects kStarts - 1 restores, one from each
      // of the others.
      if (!instance.IsFirst()) _exit(kSecondStart);
      // The one that runs answers the others and reports how many asked.
      _exit(kFirstStart + ServeUntil(instance, kStarts - 1, std::chrono::seconds(10)));
    }
    children.push_back(child);
  }
  // The parent's write end is the last one open, so closing it after every fork releases all
  // children at once.
  close(gate[0]);
  close(gate[1]);

  int firsts = 0;
  int seconds = 0;
  // A crashed child returns -1 and falls into the else branch, which breaks both the code check
  // and firsts == 1.
  for (pid_t child : children) {
    int code = ExitCodeOf(child);
    if (code == kSecondStart) {
      ++seconds;
    } else {
      ++firsts;
      EXPECT_EQ(code, kFirstStart + kStarts - 1);
    }
  }
  EXPECT_EQ(firsts, 1);
  EXPECT_EQ(seconds, kStarts - 1);
}

TEST(SingleInstanceTest, TheDefaultNameFollowsTheRegistryFile) {
  // The overwrite flag 1 replaces any value already set. The same file must give the same name
  // twice, and a different file a different name.
  setenv("RUREREDADED_REGISTRY", "/tmp/one.reg", 1);
  const std::string one = DefaultInstanceName();
  EXPECT_EQ(DefaultInstanceName(), one);
  setenv("RUREREDADED_REGISTRY", "/tmp/two.reg", 1);
  EXPECT_NE(DefaultInstanceName(), one);
  unsetenv("RUREREDADED_REGISTRY");
}

}  // namespace
}  // namespace rure::shell
