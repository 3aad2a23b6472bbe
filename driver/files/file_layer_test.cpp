// Opening, sharing and closing files, and direct access.
#include "driver/files/file_layer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "driver/files/file_test_support.h"
#include "driver/frame/errors.h"

namespace qrd::files::testing {
namespace {

using FileOpenTest = FileLayerTest;

TEST_F(FileOpenTest, SameFileTwiceInOneTaskAndModeSharesOneObject) {
  WriteBytes("t.dbf", "0123456789");
  FileObject* first = Open(PathOf("t.dbf").c_str(), kShared, nullptr, 0);
  ASSERT_NE(first, nullptr);
  FileObject* second = Open(PathOf("t.dbf").c_str(), kShared, nullptr, 0);
  EXPECT_EQ(second, first);
  EXPECT_EQ(ReferenceCount(first), 2);

  // Closing one of two references leaves the object open with its position and handle, so the read
  // that follows still works.
  EXPECT_EQ(Close(second), 0);
  EXPECT_EQ(ReferenceCount(first), 1);
  char bytes[4] = {};
  EXPECT_EQ(Seek(first, 3, 0), 3);
  EXPECT_EQ(Read(first, bytes, 3), 3);
  EXPECT_STREQ(bytes, "345");

  EXPECT_EQ(Close(first), 0);
  // The last Close took the object out of the list, so a further Close finds nothing open, returns
  // -1 and raises no error.
  EXPECT_EQ(Close(first), -1) << "an object no longer open";
  EXPECT_TRUE(engine_.errors().empty());
}

TEST_F(FileOpenTest, OtherModeOrTaskGetsItsOwnObject) {
  WriteBytes("t.dbf", "abc");
  FileObject* shared = Open(PathOf("t.dbf").c_str(), kShared, nullptr, 0);
  // The read-only flags differ from the first open, so Open makes a separate object. The identity
  // scan still hands it the first object's cache.
  FileObject* readOnly = Open(PathOf("t.dbf").c_str(), kShared | kReadOnly, nullptr, 0);
  // A different task id also blocks sharing the object, even with the same flags, so otherCount
  // stays 1 on the first object.
  engine_.task().taskId = 2;
  FileObject* otherTask = Open(PathOf("t.dbf").c_str(), kShared, nullptr, 0);
  ASSERT_NE(shared, nullptr);
  ASSERT_NE(readOnly, nullptr);
  ASSERT_NE(otherTask, nullptr);
  EXPECT_NE(readOnly, shared);
  EXPECT_NE(otherTask, shared);
  EXPECT_EQ(ReferenceCount(shared), 1);
  EXPECT_EQ(Close(otherTask), 0);
  EXPECT_EQ(Close(readOnly), 0);
  EXPECT_EQ(Close(shared), 0);
}

TEST_F(FileOpenTest, ExclusiveUseRefusesEveryOtherOpen) {
  WriteBytes("t.dbf", "abc");
  const std::string path = PathOf("t.dbf");
  FileObject* exclusive = Open(path.c_str(), kExclusive, nullptr, 0);
  ASSERT_NE(exclusive, nullptr);
  EXPECT_EQ(Access(exclusive), kCachedExclusive);

  // Same task and the same exclusive flags: the path scan refuses this before any system open. The
  // error text is the name as given, which here equals the full path.
  EXPECT_EQ(Open(path.c_str(), kExclusive, nullptr, 0), nullptr);
  ASSERT_EQ(engine_.errors().size(), 1u);
  EXPECT_EQ(engine_.errors()[0].code, kErrFileOpen);
  EXPECT_EQ(engine_.errors()[0].text, path);

  engine_.ClearErrors();
  // In another task the flags no longer match an open object, so these opens reach the system,
  // which refuses them while the exclusive handle holds the file.
  engine_.task().taskId = 2;
  EXPECT_EQ(Open(path.c_str(), kShared | kQuiet, nullptr, 0), nullptr);
  EXPECT_EQ(Open(path.c_str(), kExclusive | kReadOnly | kQuiet, nullptr, 0), nullptr);
  EXPECT_TRUE(engine_.errors().empty()) << "quiet opens raise nothing";

  EXPECT_EQ(Close(exclusive), 0);
  FileObject* again = Open(path.c_str(), kExclusive, nullptr, 0);
  EXPECT_NE(again, nullptr) << "closing ends the exclusive use";
  Close(again);
}

// Another process that opens files on request: forked before the test
// opens anything, so that it shares no open file with this one.
class OtherProcess {
 public:
  // The fork happens in the constructor, before the test opens any file, so the child inherits no
  // open handles and starts with an empty list of open files.
  OtherProcess() {
    int toChild[2];
    int toParent[2];
    if (pipe(toChild) != 0 || pipe(toParent) != 0) std::abort();
    child_ = fork();
    if (child_ == 0) {
      close(toChild[1]);
      close(toParent[0]);
      Serve(toChild[0], toParent[1]);
      // _exit ends the child without running the parent's exit handlers or test teardown twice.
      _exit(0);
    }
    close(toChild[0]);
    close(toParent[1]);
    requests_ = toChild[1];
    answers_ = toParent[0];
  }
  // Closing the request pipe first lets the child's read come back short, end its loop and exit,
  // so waitpid does not block forever.
  ~OtherProcess() {
    close(requests_);
    close(answers_);
    waitpid(child_, nullptr, 0);
  }

  // Whether the other process can open path with mode (quietly).
  bool CanOpen(const std::string& path, int mode) {
    // The request has a fixed size: the mode bytes, then the path. The buffer starts zeroed and
    // strncpy copies at most kPathCapacity - 1 characters, so the path is always terminated.
    char request[kPathCapacity + sizeof(int)] = {};
    std::memcpy(request, &mode, sizeof mode);
    std::strncpy(request + sizeof mode, path.c_str(), kPathCapacity - 1);
    if (write(requests_, request, sizeof request) != static_cast<ssize_t>(sizeof request)) {
      return false;
    }
    char answer = 0;
    return read(answers_, &answer, 1) == 1 && answer == 1;
  }

 private:
  static void Serve(int requests, int answers) {
    char request[kPathCapacity + sizeof(int)];
    // The loop runs until a read returns fewer than a whole request, which happens when the parent
    // closes its end of the pipe.
    while (read(requests, request, sizeof request) == static_cast<ssize_t>(sizeof request)) {
      int mode;
      std::memcpy(&mode, request, sizeof mode);
      // Each request is opened quietly and closed at once, so the child holds no file between
      // requests and raises no errors of its own.
      FileObject* file = Open(request + sizeof mode, mode | kQuiet, nullptr, 0);
      char answer = file != nullptr ? 1 : 0;
      if (file != nullptr) Close(file);
      if (write(answers, &answer, 1) != 1) return;
    }
  }

  pid_t child_ = -1;
  int requests_ = -1;
  int answers_ = -1;
};

// The child has its own list of open files, so only the system's sharing rules decide these
// answers.
TEST_F(FileOpenTest, SharingRulesHoldBetweenProcesses) {
  WriteBytes("t.dbf", "abc");
  const std::string path = PathOf("t.dbf");
  OtherProcess other;

  FileObject* shared = Open(path.c_str(), kShared, nullptr, 0);
  ASSERT_NE(shared, nullptr);
  EXPECT_TRUE(other.CanOpen(path, kShared)) << "shared opens do not block each other";
  EXPECT_FALSE(other.CanOpen(path, kExclusive)) << "exclusive needs the file to itself";
  Close(shared);

  FileObject* exclusive = Open(path.c_str(), kExclusive, nullptr, 0);
  ASSERT_NE(exclusive, nullptr);
  EXPECT_FALSE(other.CanOpen(path, kShared));
  EXPECT_FALSE(other.CanOpen(path, kShared | kReadOnly));
  EXPECT_FALSE(other.CanOpen(path, kExclusive));
  Close(exclusive);
  EXPECT_TRUE(other.CanOpen(path, kExclusive));
}

TEST_F(FileOpenTest, MissingFileRaisesOpenErrorWithTheName) {
  const std::string path = PathOf("missing.dbf");
  EXPECT_EQ(Open(path.c_str(), kShared, nullptr, 0), nullptr);
  EXPECT_EQ(Open(path.c_str(), kExclusive | kQuiet, nullptr, 0), nullptr);
  // A directory fails the existing-file check and raises kErrFileOpen like a missing file.
  EXPECT_EQ(Open(directory_.c_str(), kShared | kReadOnly, nullptr, 0), nullptr)
      << "a directory is not a file";
  // Two errors, not three, because the kQuiet open raises nothing.
  ASSERT_EQ(engine_.errors().size(), 2u);
  EXPECT_EQ(engine_.errors()[0].code, kErrFileOpen);
  EXPECT_EQ(engine_.errors()[0].text, path);
  EXPECT_EQ(engine_.errors()[1].code, kErrFileOpen);
}

TEST_F(FileOpenTest, CreateNewRefusesAnExistingFile) {
  WriteBytes("t.dbf", "keep");
  const std::string path = PathOf("t.dbf");
  // A create kind reports failure as kErrFileCreate even though the file exists, and the existing
  // contents are left untouched.
  EXPECT_EQ(Open(path.c_str(), kCreateNew, nullptr, 0), nullptr);
  ASSERT_EQ(engine_.errors().size(), 1u);
  EXPECT_EQ(engine_.errors()[0].code, kErrFileCreate);
  EXPECT_EQ(engine_.errors()[0].text, path);

  engine_.ClearErrors();
  EXPECT_EQ(Open(path.c_str(), kCreateNew | kQuiet, nullptr, 0), nullptr);
  EXPECT_TRUE(engine_.errors().empty());
  EXPECT_EQ(ReadBytes("t.dbf"), "keep");

  FileObject* created = Open(PathOf("new.dbf").c_str(), kCreateNew, nullptr, 0);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(Size(created), 0);
  Close(created);
  EXPECT_TRUE(std::filesystem::exists(directory_ / "new.dbf"));
}

TEST_F(FileOpenTest, CreateReplacesAFileNobodyHoldsOpen) {
  WriteBytes("t.ntx", "old contents");
  const std::string path = PathOf("t.ntx");
  FileObject* created = Open(path.c_str(), kCreate, nullptr, 0);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(Size(created), 0);
  EXPECT_EQ(Write(created, "new", 3), 3);
  Close(created);
  EXPECT_EQ(ReadBytes("t.ntx"), "new");

  FileObject* reader = Open(path.c_str(), kShared | kReadOnly, nullptr, 0);
  ASSERT_NE(reader, nullptr);
  // kCreate denies others, so the system open fails while the reader holds the file, and the
  // reader still sees the old bytes.
  EXPECT_EQ(Open(path.c_str(), kCreate, nullptr, 0), nullptr)
      << "an open file is not deleted under its user";
  EXPECT_EQ(engine_.LastErrorCode(), kErrFileCreate);
  EXPECT_EQ(ReadAll(reader), "new");
  Close(reader);
}

TEST_F(FileOpenTest, NamesResolveIgnoringCase) {
  WriteBytes("data/x.dbt", "memo");
  char resolved[kPathCapacity] = {};
  // The backslash and the upper case are resolved to the real spelling of the existing directory
  // and file, which both resolvedPath and FullPathOf report.
  FileObject* file = Open(PathOf("DATA\\X.DBT").c_str(), kShared, resolved, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::string(resolved), PathOf("data/x.dbt"));
  EXPECT_STREQ(FullPathOf(file), resolved);
  EXPECT_EQ(ReadAll(file), "memo");
  Close(file);

  // A new file keeps the caller's spelling in an existing directory.
  FileObject* created = Open(PathOf("Data/NEW.NTX").c_str(), kCreate, resolved, 0);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(std::string(resolved), PathOf("data/NEW.NTX"));
  Close(created);
  EXPECT_TRUE(std::filesystem::exists(directory_ / "data" / "NEW.NTX"));
}

TEST_F(FileOpenTest, SameFileUnderAnotherNameSharesTheObject) {
  WriteBytes("t.dbf", "abc");
  std::filesystem::create_symlink(directory_ / "t.dbf", directory_ / "link.dbf");
  FileObject* byName = Open(PathOf("t.dbf").c_str(), kShared, nullptr, 2);
  // The link's full path differs from the target's, so the path scan finds nothing. The identity
  // scan matches the same file and shares the object.
  FileObject* byLink = Open(PathOf("link.dbf").c_str(), kShared, nullptr, 2);
  EXPECT_EQ(byLink, byName);
  EXPECT_EQ(ReferenceCount(byName), 2);
  Close(byLink);
  Close(byName);

  engine_.task().noFileIdentity = 1;
  // With identities off, each handle gets a unique identity and the paths differ, so the link gets
  // its own object and its own cache.
  byName = Open(PathOf("t.dbf").c_str(), kShared, nullptr, 2);
  byLink = Open(PathOf("link.dbf").c_str(), kShared, nullptr, 2);
  EXPECT_NE(byLink, byName) << "without identities only the path tells";
  Close(byLink);
  Close(byName);
}

TEST_F(FileOpenTest, AccessModeFollowsSharingAndCacheHint) {
  WriteBytes("t.dbf", "abc");
  const std::string path = PathOf("t.dbf");
  struct Case {
    int mode;
    int hint;
    AccessMode access;
  } cases[] = {
      {kShared, 0, kDirect},
      {kShared, 2, kCachedShared},
      {kShared | kReadOnly, 1, kDirect},
      {kExclusive, 0, kCachedExclusive},
      {kExclusive, 2, kCachedExclusive},
  };
  for (const Case& c : cases) {
    FileObject* file = Open(path.c_str(), c.mode, nullptr, c.hint);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Access(file), c.access) << "mode " << c.mode << " hint " << c.hint;
    Close(file);
  }
}

TEST_F(FileOpenTest, ReadOnlyObjectRefusesWrites) {
  WriteBytes("t.dbf", "abc");
  // Hint 0 gives a direct object and hint 2 a cached one, so the write refusal is checked on both
  // paths; the file keeps its bytes either way.
  for (int hint : {0, 2}) {
    FileObject* file = Open(PathOf("t.dbf").c_str(), kShared | kReadOnly, nullptr, hint);
    ASSERT_NE(file, nullptr);
    engine_.ClearErrors();
    EXPECT_EQ(Write(file, "x", 1), -1);
    EXPECT_EQ(engine_.LastErrorCode(), kErrSystem);
    EXPECT_EQ(Close(file), 0);
    EXPECT_EQ(ReadBytes("t.dbf"), "abc");
  }
}

TEST_F(FileOpenTest, SeekMovesFromStartCurrentAndEnd) {
  WriteBytes("t.dbf", std::string(3000, 'a'));
  for (int mode : {kShared, kExclusive}) {
    FileObject* file = Open(PathOf("t.dbf").c_str(), mode, nullptr, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Seek(file, 100, 0), 100);
    EXPECT_EQ(Seek(file, 50, 1), 150);
    EXPECT_EQ(Seek(file, 0, 2), 3000);
    EXPECT_EQ(Seek(file, -10, 2), 2990);
    engine_.ClearErrors();
    // A negative result position fails with EINVAL, which is raised as kErrSystem; the following
    // method 3 fails the same way.
    EXPECT_EQ(Seek(file, -1, 0), -1);
    EXPECT_EQ(engine_.LastErrorCode(), kErrSystem);
    EXPECT_EQ(Seek(file, 0, 3), -1);
    Close(file);
  }
}

TEST_F(FileOpenTest, ReadNearTheEndReturnsWhatIsThere) {
  WriteBytes("t.dbf", Pattern(5000));
  for (int mode : {kShared, kExclusive}) {
    FileObject* file = Open(PathOf("t.dbf").c_str(), mode, nullptr, 0);
    ASSERT_NE(file, nullptr);
    char buffer[100];
    ASSERT_EQ(Seek(file, 4990, 0), 4990);
    // Only 10 of the 100 bytes exist past 4990. A second read at the end returns 0, and Seek(file,
    // 0, 1) shows that the position stopped at 5000.
    EXPECT_EQ(Read(file, buffer, 100), 10) << "mode " << mode;
    EXPECT_EQ(std::string(buffer, 10), Pattern(5000).substr(4990));
    EXPECT_EQ(Read(file, buffer, 100), 0);
    EXPECT_EQ(Seek(file, 0, 1), 5000);
    Close(file);
  }
  EXPECT_TRUE(engine_.errors().empty());
}

TEST_F(FileOpenTest, DirectWritesReachTheFileAtOnce) {
  WriteBytes("t.dbf", "0123456789");
  FileObject* file = Open(PathOf("t.dbf").c_str(), kShared, nullptr, 0);
  ASSERT_NE(file, nullptr);
  Seek(file, 8, 0);
  // The direct object writes straight to the handle, so the file on disk grows from 10 to 12 bytes
  // before any flush or close.
  EXPECT_EQ(Write(file, "abcd", 4), 4);
  EXPECT_EQ(ReadBytes("t.dbf"), "01234567abcd");
  EXPECT_EQ(Size(file), 12);
  Seek(file, 5, 0);
  // A zero count with truncate cuts the file at the current position, 5 here.
  EXPECT_EQ(Write(file, nullptr, 0, true), 0);
  EXPECT_EQ(ReadBytes("t.dbf"), "01234");
  Close(file);
}

}  // namespace
}  // namespace qrd::files::testing
