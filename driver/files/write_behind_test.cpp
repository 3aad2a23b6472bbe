// Gathered writes of a file held by this process alone.
#include "driver/files/write_behind.h"

#include <string>
#include <utility>
#include <vector>

#include "driver/files/file_layer.h"
#include "driver/files/file_test_support.h"
#include "driver/files/system_file.h"

namespace qrd::files::testing {
namespace {

// The writes that reach the system while a recorder lives; with a limit,
// the writes after the first `limit` are dropped, as when the process is
// killed there.
class SystemWrites {
 public:
  explicit SystemWrites(int limit = -1) {
    writes_.clear();
    limit_ = limit;
    SetWriteGate([](int, int64_t offset, uint64_t count) {
      writes_.emplace_back(offset, count);
      return limit_ < 0 || static_cast<int>(writes_.size()) <= limit_;
    });
  }
  ~SystemWrites() { SetWriteGate(nullptr); }
  const std::vector<std::pair<int64_t, uint64_t>>& writes() const { return writes_; }

 private:
  static inline std::vector<std::pair<int64_t, uint64_t>> writes_;
  static inline int limit_ = -1;
};

using Pieces = std::vector<std::pair<int64_t, uint64_t>>;

class WriteBehindTest : public FileLayerTest {
 protected:
  FileObject* Create(const char* name) {
    FileObject* file = Open(PathOf(name).c_str(), kCreate, nullptr, 0);
    EXPECT_NE(file, nullptr);
    GatherWrites(file);
    return file;
  }

  void WriteAt(FileObject* file, int64_t offset, const std::string& bytes) {
    ASSERT_EQ(Seek(file, offset, 0), offset);
    ASSERT_EQ(Write(file, bytes.data(), static_cast<uint32_t>(bytes.size())),
              static_cast<int64_t>(bytes.size()));
  }
};

TEST_F(WriteBehindTest, RunsOfWritesReachTheSystemWholeAndInOrder) {
  FileObject* file = Create("t.dbf");
  ASSERT_TRUE(GathersWrites(file));
  SystemWrites recorder;
  WriteAt(file, 0, "header..");
  WriteAt(file, 8, "r1r1");
  WriteAt(file, 12, "r2r2");
  WriteAt(file, 8, "R1");  // overwrites gathered bytes
  EXPECT_TRUE(recorder.writes().empty());
  EXPECT_EQ(Size(file), 16) << "the file's size counts the gathered bytes";
  EXPECT_EQ(DiskSize("t.dbf"), 0u);

  WriteAt(file, 0, "HEADER");  // within the run: still gathered
  WriteAt(file, 100, "far");   // beyond the run: the run goes first
  EXPECT_EQ(recorder.writes(), (Pieces{{0, 16}}));
  EXPECT_EQ(ReadBytes("t.dbf"), "HEADER..R1r1r2r2");

  char bytes[3] = {};
  ASSERT_EQ(Seek(file, 100, 0), 100);
  EXPECT_EQ(Read(file, bytes, 3), 3) << "a read of gathered bytes finds them in the file";
  EXPECT_EQ(std::string(bytes, 3), "far");
  EXPECT_EQ(recorder.writes(), (Pieces{{0, 16}, {100, 3}}));

  WriteAt(file, 103, "more");
  EXPECT_TRUE(Flush(file, false));
  WriteAt(file, 107, "last");
  EXPECT_EQ(Close(file), 0);
  EXPECT_EQ(recorder.writes(), (Pieces{{0, 16}, {100, 3}, {103, 4}, {107, 4}}));
  EXPECT_EQ(DiskSize("t.dbf"), 111u);
  EXPECT_TRUE(engine_.errors().empty());
}

TEST_F(WriteBehindTest, AFullRunAndATruncationHandTheBytesOver) {
  FileObject* file = Create("t.dbf");
  SystemWrites recorder;
  const std::string block = Pattern(kWriteBehindBytes / 2);
  WriteAt(file, 0, block);
  WriteAt(file, kWriteBehindBytes / 2, block);
  EXPECT_TRUE(recorder.writes().empty());
  WriteAt(file, kWriteBehindBytes, "x");
  EXPECT_EQ(recorder.writes(), (Pieces{{0, kWriteBehindBytes}}));
  ASSERT_EQ(Seek(file, 10, 0), 10);
  ASSERT_EQ(Write(file, nullptr, 0, true), 0);
  EXPECT_EQ(recorder.writes(), (Pieces{{0, kWriteBehindBytes}, {kWriteBehindBytes, 1}}));
  EXPECT_EQ(Size(file), 10);
  EXPECT_EQ(Close(file), 0);
  EXPECT_EQ(ReadBytes("t.dbf"), block.substr(0, 10));
}

TEST_F(WriteBehindTest, AKilledWriterLeavesAnEarlierStateOfTheFile) {
  // Record-sized appends, the count in front rewritten after each: a kill
  // after the first system write leaves exactly the bytes written before the
  // first far write, never later bytes without earlier ones.
  const std::string record = Pattern(70, 3);
  {
    SystemWrites killedAfterOne(1);
    FileObject* file = Create("t.dbf");
    for (int i = 0; i < 2000; ++i) WriteAt(file, 32 + i * 70, record);
    Close(file);
    ASSERT_GE(killedAfterOne.writes().size(), 2u);
    EXPECT_EQ(killedAfterOne.writes()[0].first, 32);
  }
  const uintmax_t size = DiskSize("t.dbf");
  EXPECT_EQ(size, 32u + kWriteBehindBytes - kWriteBehindBytes % 70);
  const std::string bytes = ReadBytes("t.dbf");
  for (size_t at = 32; at + 70 <= bytes.size(); at += 70) {
    ASSERT_EQ(bytes.substr(at, 70), record) << "record at " << at;
  }
}

TEST_F(WriteBehindTest, FilesOthersMayOpenWriteStraightThrough) {
  WriteBytes("s.dbf", "abc");
  FileObject* shared = Open(PathOf("s.dbf").c_str(), kShared, nullptr, 0);
  ASSERT_NE(shared, nullptr);
  GatherWrites(shared);
  EXPECT_FALSE(GathersWrites(shared));
  SystemWrites recorder;
  WriteAt(shared, 3, "def");
  EXPECT_EQ(recorder.writes(), (Pieces{{3, 3}}));
  EXPECT_EQ(Close(shared), 0);
}

}  // namespace
}  // namespace qrd::files::testing
