// Sequential read and write streams over files of the layer.
#include "driver/files/streams.h"

#include <algorithm>
#include <vector>

#include "driver/files/file_test_support.h"
#include "driver/frame/errors.h"

namespace qrd::files::testing {
namespace {

using StreamTest = FileLayerTest;

TEST_F(StreamTest, UsableCapacityIsWholeBlocksOrTheSmallBufferItself) {
  // 64512 is 63 blocks of 1024, so it is used whole; 3000 loses its 952-byte tail.
  EXPECT_EQ(UsableStreamCapacity(64512), 64512u);
  EXPECT_EQ(UsableStreamCapacity(3000), 2048u);
  EXPECT_EQ(UsableStreamCapacity(1024), 1024u);
  // A buffer under one block is used as it is. Zero stays zero, which Open refuses.
  EXPECT_EQ(UsableStreamCapacity(100), 100u);
  EXPECT_EQ(UsableStreamCapacity(0), 0u);
}

// Reads records of 37 bytes from offset 354 onwards, so that records
// straddle every refill, for several buffer sizes and both access modes.
TEST_F(StreamTest, ReadStreamHandsOutTheFileInOrder) {
  const std::string data = Pattern(200 * 1024);
  WriteBytes("t.dbf", data);
  for (int mode : {kShared, kExclusive}) {
    // 100 is below a block, 3000 shrinks to 2048, and 131072 is over kStreamTransferLimit, so one
    // refill takes several pieces.
    for (uint32_t capacity : {100u, 3000u, 64512u, 131072u}) {
      FileObject* file = Open(PathOf("t.dbf").c_str(), mode, nullptr, 0);
      ASSERT_NE(file, nullptr);
      std::vector<uint8_t> buffer(capacity);
      ReadStream stream;
      // With a block-sized buffer, the first fill starts at offset 0 and skips 354 bytes.
      ASSERT_TRUE(stream.Open(file, buffer.data(), capacity, 354));
      std::string record(37, '\0');
      int64_t at = 354;
      // 204800 - 354 = 204446 bytes hold 5525 whole records, with 21 bytes over.
      while (at + 37 <= static_cast<int64_t>(data.size())) {
        ASSERT_TRUE(stream.Read(record.data(), 37)) << "capacity " << capacity << " at " << at;
        ASSERT_EQ(record, data.substr(at, 37)) << "capacity " << capacity << " at " << at;
        at += 37;
        // Other users may move the file's position between reads.
        Seek(file, 0, 0);
      }
      // at is now 204779, which is 21 bytes before the end.
      EXPECT_EQ(stream.Position(), at);
      EXPECT_TRUE(engine_.errors().empty());
      // Only 21 bytes remain, so a 37-byte read must fail.
      EXPECT_FALSE(stream.Read(record.data(), 37)) << "the file ends first";
      EXPECT_EQ(engine_.LastErrorCode(), kErrFileRead);
      engine_.ClearErrors();
      Close(file);
    }
  }
}

TEST_F(StreamTest, ReadStreamOverAnEmptyFileFailsAtTheFirstRead) {
  WriteBytes("t.dbf", "");
  FileObject* file = Open(PathOf("t.dbf").c_str(), kShared, nullptr, 0);
  ASSERT_NE(file, nullptr);
  std::vector<uint8_t> buffer(2048);
  ReadStream stream;
  ASSERT_TRUE(stream.Open(file, buffer.data(), 2048, 0));
  char byte;
  // A zero-byte read succeeds even on an empty file.
  EXPECT_TRUE(stream.Read(&byte, 0));
  EXPECT_FALSE(stream.Read(&byte, 1));
  EXPECT_EQ(engine_.LastErrorCode(), kErrFileRead);
  Close(file);
}

TEST_F(StreamTest, WriteStreamRoundTripsThroughAReadStream) {
  const std::string data = Pattern(150 * 1024 + 77);
  for (int mode : {kShared, kExclusive}) {
    // Rewriting the file for each mode gives the second pass the same starting file.
    WriteBytes("t.ntx", std::string(1024, 'H'));
    FileObject* file = Open(PathOf("t.ntx").c_str(), mode, nullptr, 0);
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> buffer(3000);
    WriteStream out;
    // 3000 is used as 2048 and writing starts after the header, so buffer write-outs fall in the
    // middle of the 1000-byte pieces.
    ASSERT_TRUE(out.Open(file, buffer.data(), 3000, 1024, false));
    for (size_t at = 0; at < data.size(); at += 1000) {
      uint32_t n = static_cast<uint32_t>(std::min<size_t>(1000, data.size() - at));
      ASSERT_TRUE(out.Write(data.data() + at, n));
      // Moving the position between writes checks that each write-out seeks first.
      Seek(file, 0, 0);
    }
    // Position counts the bytes still held in the buffer.
    EXPECT_EQ(out.Position(), static_cast<int64_t>(1024 + data.size()));
    ASSERT_TRUE(out.Finish());

    ReadStream in;
    ASSERT_TRUE(in.Open(file, buffer.data(), 3000, 1024));
    std::string back(data.size(), '\0');
    // All 153677 bytes are read in one call, across many refills.
    ASSERT_TRUE(in.Read(back.data(), static_cast<uint32_t>(back.size())));
    EXPECT_EQ(back, data);
    Close(file);
    // The disk must hold the untouched header followed by the data.
    EXPECT_EQ(ReadBytes("t.ntx"), std::string(1024, 'H') + data);
  }
  EXPECT_TRUE(engine_.errors().empty());
}

TEST_F(StreamTest, DiscardingWriteStreamLeavesTheFileAlone) {
  WriteBytes("t.ntx", "header");
  FileObject* file = Open(PathOf("t.ntx").c_str(), kShared, nullptr, 0);
  ASSERT_NE(file, nullptr);
  std::vector<uint8_t> buffer(1024);
  WriteStream out;
  // Writing would start past the end of the 6-byte file, but nothing is written, so no gap appears
  // either.
  ASSERT_TRUE(out.Open(file, buffer.data(), 1024, 1024, true));
  const std::string data = Pattern(5000);
  ASSERT_TRUE(out.Write(data.data(), 5000));
  ASSERT_TRUE(out.Finish());
  EXPECT_EQ(out.Position(), 1024 + 5000);
  Close(file);
  EXPECT_EQ(ReadBytes("t.ntx"), "header");
}

TEST_F(StreamTest, FailedWriteRaisesWriteError) {
  WriteBytes("t.ntx", "header");
  // The file is opened read-only, so the write at Finish must fail.
  FileObject* file = Open(PathOf("t.ntx").c_str(), kShared | kReadOnly, nullptr, 0);
  ASSERT_NE(file, nullptr);
  std::vector<uint8_t> buffer(1024);
  WriteStream out;
  ASSERT_TRUE(out.Open(file, buffer.data(), 1024, 0, false));
  // Three bytes fit in the buffer, so Write succeeds and the failure shows only at Finish.
  ASSERT_TRUE(out.Write("abc", 3));
  EXPECT_FALSE(out.Finish());
  EXPECT_EQ(engine_.LastErrorCode(), kErrFileWrite);
  Close(file);
  EXPECT_EQ(ReadBytes("t.ntx"), "header");
}

TEST_F(StreamTest, StreamsRefuseUnusableBuffers) {
  WriteBytes("t.ntx", "header");
  FileObject* file = Open(PathOf("t.ntx").c_str(), kShared, nullptr, 0);
  ASSERT_NE(file, nullptr);
  uint8_t buffer[16];
  ReadStream in;
  EXPECT_FALSE(in.Open(file, buffer, 0, 0));
  EXPECT_EQ(engine_.LastErrorCode(), kErrFileRead);
  // A null buffer is refused even with a nonzero capacity.
  EXPECT_FALSE(in.Open(file, nullptr, 16, 0));
  WriteStream out;
  EXPECT_FALSE(out.Open(file, buffer, 0, 0, false));
  EXPECT_EQ(engine_.LastErrorCode(), kErrFileWrite);
  // A null file is refused even with a usable buffer.
  EXPECT_FALSE(out.Open(nullptr, buffer, 16, 0, false));
  Close(file);
}

}  // namespace
}  // namespace qrd::files::testing
