// Memo texts, pictures and blobs through dbfGetValue and dbfPutValue, with
// the bytes they leave in the memo file, and the memo side of pack and zap.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver/frame/little_endian.h"
#include "driver/dbf/memo_clipboard.h"
#include "driver/dbf/table_state.h"
#include "driver/dbf/table_test_support.h"
#include "driver/files/file_layer.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "platform/byte_range_lock.h"

namespace qrd::dbf {
namespace {

using qrd::testing::FakeEngine;
using testing::AppendRecord;
using testing::Char;
using testing::CreateTable;
using testing::FieldDefinition;
using testing::OpenTable;
using testing::ReadFileBytes;
using testing::ScratchDir;
using testing::WriteFileBytes;

// Field numbers are 1-based positions in the table that SetUp creates: NAME, then the memo fields
// TEXT and BILD. kPicture names BILD, which is an ordinary 'M' field like TEXT.
constexpr uint16_t kName = 1;
constexpr uint16_t kText = 2;
constexpr uint16_t kPicture = 3;


// True when anything exists at the path, since access with F_OK tests for existence only.
bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// A bitmap file: the 14-byte file header, then the device-independent bitmap.
std::vector<uint8_t> BitmapFile(size_t dibSize) {
  // Only the "BM" mark and the total size at offset 2 are filled in; the rest of the 14-byte
  // header stays zero. Example: BitmapFile(600) is 614 bytes long with 614 stored at offset 2, and
  // bytes from 14 on follow i*7 truncated to a byte.
  std::vector<uint8_t> bytes(14 + dibSize);
  bytes[0] = 'B';
  bytes[1] = 'M';
  qrd::PutLe32(&bytes[2], static_cast<uint32_t>(bytes.size()));
  for (size_t i = 14; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  return bytes;
}

// Each test starts in a fresh scratch directory with table "memo" (NAME, TEXT, BILD) and one
// appended record "erster", which is the current record.
class Memo : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir();
    wa_ = engine_.NewWorkArea(1);
    ASSERT_EQ(CreateTable(wa_, dir_ + "memo",
                          {Char("NAME", 8), {"TEXT", kValueMemoText, 'M', 10, 0},
                           {"BILD", kValueMemoText, 'M', 10, 0}}),
              1);
    AppendRecord(wa_, "erster");
  }
  // Tests that close and reopen assign wa_ again; if a reopen failed its ASSERT leaves wa_ null,
  // and the close is skipped.
  void TearDown() override {
    if (wa_ != nullptr) {
      EXPECT_EQ(dbfClose(wa_), 1);
    }
  }

  // The driver's own state for the work area, used to inspect the record buffer and the memo file
  // object directly.
  TableState& state() { return *StateOf(wa_); }

  // The text goes by pointer with its length; the result is dbfPutValue's 1 on success or 0 on
  // failure.
  uint16_t PutText(uint16_t field, const std::string& text) {
    VALUE value{};
    value.type = kValueMemoText;
    value.length = static_cast<uint16_t>(text.size());
    value.data.text = const_cast<char*>(text.c_str());
    return dbfPutValue(wa_, field, &value);
  }

  // The text the engine receives, "<none>" when it receives none.
  std::string GetText(uint16_t field, uint16_t width = 0) {
    VALUE value{};
    value.type = kValueMemoText;
    value.length = width;
    last_ = dbfGetValue(wa_, field, &value, 0);
    if (value.data.text == nullptr) return "<none>";
    std::string text(value.data.text);
    Release(value.data.text);
    return text;
  }

  // The byte count goes in blobSize and the bytes by pointer; an empty vector may pass a null
  // pointer.
  uint16_t PutBlobBytes(uint16_t field, const std::vector<uint8_t>& bytes) {
    VALUE value{};
    value.type = kValueBlobBytes;
    value.blobSize = static_cast<uint32_t>(bytes.size());
    value.data.ptr = const_cast<uint8_t*>(bytes.data());
    return dbfPutValue(wa_, field, &value);
  }

  // Every call overwrites the same object.bin and passes its path as the data, with code
  // kValuePicture or kValueBlob choosing the kind.
  uint16_t PutFile(uint16_t field, uint16_t code, const std::vector<uint8_t>& contents) {
    std::string path = dir_ + "object.bin";
    WriteFileBytes(path, contents);
    VALUE value{};
    value.type = code;
    value.data.text = const_cast<char*>(path.c_str());
    return dbfPutValue(wa_, field, &value);
  }

  // With type 0 the tests read back the field's kind in type and, for pictures and blobs, the size
  // in blobSize.
  VALUE Describe(uint16_t field) {
    VALUE value{};
    value.type = 0;
    EXPECT_EQ(dbfGetValue(wa_, field, &value, 0), 1);
    return value;
  }

  // The field as it stands in the current record buffer, not on disk: a memo reference is a
  // right-aligned block number padded with spaces, all spaces when there is none.
  std::string FieldBytes(uint16_t field) {
    const FieldEntry& entry = state().fields[field - 1];
    return std::string(reinterpret_cast<const char*>(state().record + entry.offset), entry.length);
  }

  // Flushes the driver's memo file object first so the bytes read from memo.dbt include pending
  // writes.
  std::vector<uint8_t> MemoFileBytes() {
    EXPECT_NE(state().memo, nullptr);
    files::Flush(state().memo, false);
    return ReadFileBytes(dir_ + "memo.dbt");
  }

  FakeEngine engine_;
  std::string dir_;
  WORKAREA* wa_ = nullptr;
  uint16_t last_ = 0;
};

// Block 0 is the 512-byte header, so the first memo lands in block 1 and the next free block at
// offset 0 becomes 2.
TEST_F(Memo, FirstTextTakesBlockOneAndMarksTheHeader) {
  EXPECT_EQ(wa_->memoOpen, 1);
  ASSERT_EQ(PutText(kText, "zehn Bytes"), 1);
  EXPECT_EQ(FieldBytes(kText), "         1");
  EXPECT_TRUE(state().hot);

  std::vector<uint8_t> memo = MemoFileBytes();
  // 524 = 512 bytes of header block + 10 bytes of text + the two 0x1A end marks.
  ASSERT_GE(memo.size(), 524u);
  EXPECT_EQ(qrd::GetLe32(&memo[0]), 2u);
  EXPECT_EQ(memo[4], 0x1A);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&memo[8])), "MEMO");
  EXPECT_EQ(qrd::GetLe16(&memo[18]), 258);
  EXPECT_EQ(qrd::GetLe16(&memo[20]), 512);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&memo[512]), 10), "zehn Bytes");
  EXPECT_EQ(memo[522], 0x1A);
  EXPECT_EQ(memo[523], 0x1A);

  EXPECT_EQ(GetText(kText), "zehn Bytes");
  EXPECT_EQ(last_, 1);
  EXPECT_TRUE(engine_.errors().empty());
}

// 20 bytes plus two end marks fit the 512-byte room of block 1, so the reference stays at 1.
TEST_F(Memo, RewritesReuseBlocksOnlyWhenTheNewTextFits) {
  ASSERT_EQ(PutText(kText, "zehn Bytes"), 1);
  ASSERT_EQ(PutText(kText, std::string(20, 'b')), 1);
  EXPECT_EQ(FieldBytes(kText), "         1");
  EXPECT_EQ(GetText(kText), std::string(20, 'b'));

  // 700 bytes do not fit into the 512-byte room of block 1.
  std::string long700(700, 'c');
  ASSERT_EQ(PutText(kText, long700), 1);
  EXPECT_EQ(FieldBytes(kText), "         2");
  // Next free 4: the header block, the abandoned block 1, and blocks 2 and 3 for 702 bytes.
  EXPECT_EQ(qrd::GetLe32(&MemoFileBytes()[0]), 4u);
  EXPECT_EQ(GetText(kText), long700);

  // 600 bytes fit into the two blocks that the 700 took.
  ASSERT_EQ(PutText(kText, std::string(600, 'd')), 1);
  // Block 2's text had its end marks in its second 512-byte piece, so its room is 1024 bytes and
  // 602 fit.
  EXPECT_EQ(FieldBytes(kText), "         2");
  EXPECT_EQ(GetText(kText), std::string(600, 'd'));
  EXPECT_EQ(qrd::GetLe32(&MemoFileBytes()[0]), 4u);
}

// 512 bytes plus two end marks need 514 bytes, so blocks 1 and 2 are taken and "next memo" goes to
// block 3.
TEST_F(Memo, TextsOfWholeBlocksKeepTheirEndInTheirOwnBlocks) {
  // A text of exactly 512 bytes, then another memo: the first must still end
  // where it did, not run on into the second.
  std::string whole(512, 'w');
  ASSERT_EQ(PutText(kText, whole), 1);
  ASSERT_EQ(PutText(kPicture, "next memo"), 1);
  EXPECT_EQ(GetText(kText), whole);
  EXPECT_EQ(GetText(kPicture), "next memo");
  // 510 bytes and their two end marks fill one block exactly; 511 do not.
  ASSERT_EQ(PutText(kPicture, std::string(510, 'x')), 1);
  // 510 + 2 = 512 bytes fit block 3 exactly; 511 + 2 = 513 do not, so block 4, the next free one,
  // is taken.
  EXPECT_EQ(FieldBytes(kPicture), "         3");
  ASSERT_EQ(PutText(kPicture, std::string(511, 'y')), 1);
  EXPECT_EQ(FieldBytes(kPicture), "         4");
  EXPECT_EQ(GetText(kText), whole);
}

// An empty text blanks the reference without freeing blocks, so the file size stays the same and a
// read succeeds with no text.
TEST_F(Memo, EmptyTextBlanksTheReferenceAndKeepsTheBlocks) {
  ASSERT_EQ(PutText(kText, "weg damit"), 1);
  size_t before = MemoFileBytes().size();
  ASSERT_EQ(PutText(kText, ""), 1);
  EXPECT_EQ(FieldBytes(kText), std::string(10, ' '));
  EXPECT_EQ(MemoFileBytes().size(), before);
  EXPECT_EQ(GetText(kText), "<none>");
  EXPECT_EQ(last_, 1);
}

// The soft break pair 0x8D 0x0A becomes one space; a width of 20 cuts the 50 unbroken 'z' into 20,
// 20 and 10 with CRLF between.
TEST_F(Memo, ReadingJoinsSoftBreaksAndWraps) {
  ASSERT_EQ(PutText(kText, "Haus\x8D\nund Hof"), 1);
  EXPECT_EQ(GetText(kText), "Haus und Hof");

  std::string line(50, 'z');
  ASSERT_EQ(PutText(kText, line), 1);
  EXPECT_EQ(GetText(kText, 20), std::string(20, 'z') + "\r\n" + std::string(20, 'z') + "\r\n" +
                                    std::string(10, 'z'));
  // Widths below 10 leave the text as it is.
  EXPECT_EQ(GetText(kText, 9), line);
}

// A blank reference, then one to block 999 written straight into the record buffer, past the end
// of the file; both read as no memo, with success and no error.
TEST_F(Memo, ReferencesWithoutAMemoReadAsNone) {
  // No reference, a reference beyond the end of the file.
  EXPECT_EQ(GetText(kText), "<none>");
  std::memcpy(state().record + state().fields[kText - 1].offset, "       999", 10);
  EXPECT_EQ(GetText(kText), "<none>");
  EXPECT_EQ(last_, 1);
  EXPECT_TRUE(engine_.errors().empty());
}

// Two 0xFF bytes at the start of block 1 make the stored memo unreadable as text or blob; the read
// fails with kErrMemoFormat.
TEST_F(Memo, ForeignLayoutAndTruncatedTextsRaiseErrors) {
  ASSERT_EQ(PutText(kText, "abcdefghij"), 1);
  ASSERT_EQ(dbfClose(wa_), 1);
  std::vector<uint8_t> memo = ReadFileBytes(dir_ + "memo.dbt");
  memo[512] = 0xFF;
  memo[513] = 0xFF;
  WriteFileBytes(dir_ + "memo.dbt", memo);
  wa_ = OpenTable(engine_, 1, dir_ + "memo");
  ASSERT_NE(wa_, nullptr);
  // After reopening, the record must be loaded before its memo reference is in the buffer.
  ASSERT_EQ(dbfGoTop(wa_), 1);
  EXPECT_EQ(GetText(kText), "<none>");
  EXPECT_EQ(last_, 0);
  EXPECT_EQ(engine_.LastErrorCode(), kErrMemoFormat);

  // A text that runs into the end of the file without its end mark.
  ASSERT_EQ(dbfClose(wa_), 1);
  // Keeping 518 bytes leaves "abcdef" in block 1 with no end mark before the end of file, which
  // the test expects to fail with kErrMemoRead.
  memo.resize(518);
  memo[512] = 'a';
  memo[513] = 'b';
  WriteFileBytes(dir_ + "memo.dbt", memo);
  wa_ = OpenTable(engine_, 1, dir_ + "memo");
  ASSERT_NE(wa_, nullptr);
  ASSERT_EQ(dbfGoTop(wa_), 1);
  // Cleared so LastErrorCode shows only what this read raises.
  engine_.ClearErrors();
  EXPECT_EQ(GetText(kText), "<none>");
  EXPECT_EQ(last_, 0);
  EXPECT_EQ(engine_.LastErrorCode(), kErrMemoRead);
}

// 65518 is the most a text may hold; one byte more is refused with kErrMemoTooLong and the field
// stays blank.
TEST_F(Memo, TextLimits) {
  std::string tooLong(65519, 'l');
  EXPECT_EQ(PutText(kText, tooLong), 0);
  EXPECT_EQ(engine_.LastErrorCode(), kErrMemoTooLong);
  EXPECT_EQ(FieldBytes(kText), std::string(10, ' '));

  std::string longest(65518, 'l');
  longest[100] = '\n';
  // The newline at 100 survives the round trip because width 0 means no wrapping.
  ASSERT_EQ(PutText(kText, longest), 1);
  EXPECT_EQ(GetText(kText), longest);
}

// Record the hook's arguments for the clipboard test; the hook reports success by returning true.
bool g_hookCalled = false;
uint32_t g_hookWindow = 0;
std::vector<uint8_t> g_hookBitmap;
bool TakeBitmap(uint32_t window, const uint8_t* dib, uint32_t size) {
  g_hookCalled = true;
  g_hookWindow = window;
  g_hookBitmap.assign(dib, dib + size);
  return true;
}

// A picture is stored in block 1 as a 16-byte blob header followed by the whole bitmap file and a
// single 0x1A end mark.
TEST_F(Memo, PicturesGoToTheClipboardAsDeviceIndependentBitmaps) {
  std::vector<uint8_t> bitmap = BitmapFile(600);
  ASSERT_EQ(PutFile(kPicture, kValuePicture, bitmap), 1);
  std::vector<uint8_t> memo = MemoFileBytes();
  // 512 bytes of header block, 16 of blob header, 614 of bitmap, one end mark.
  ASSERT_GE(memo.size(), 512u + 16 + bitmap.size() + 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&memo[512]), 8), "@QIMPIC@");
  EXPECT_EQ(memo[520], 0);
  EXPECT_EQ(memo[521], 0x1A);
  EXPECT_EQ(memo[522], 0x0B);
  EXPECT_EQ(memo[523], 0x0C);
  // The size at 524 is that of the bitmap file as stored, its 14-byte file header included.
  EXPECT_EQ(qrd::GetLe32(&memo[524]), bitmap.size());
  EXPECT_EQ(memo[528 + bitmap.size()], 0x1A);

  VALUE described = Describe(kPicture);
  EXPECT_EQ(described.type, kValuePicture);
  EXPECT_EQ(described.blobSize, bitmap.size());
  // A picture is no text, and a text does not overwrite it.
  EXPECT_EQ(GetText(kPicture), "<none>");
  EXPECT_EQ(PutText(kPicture, "text"), 0);
  EXPECT_EQ(engine_.LastErrorCode(), kErrMemoFieldRequired);

  // For picture requests value.length carries the window passed to the clipboard, and data.i32
  // reports success.
  VALUE value{};
  value.type = kValuePicture;
  value.length = 0x1234;  // the window
  engine_.ClearErrors();
  EXPECT_EQ(dbfGetValue(wa_, kPicture, &value, 0), 0);
  EXPECT_EQ(value.data.i32, 0);
  // Without an installed hook the clipboard step fails, and data.i32 stays at the 0 set on entry.
  EXPECT_EQ(engine_.LastErrorCode(), kErrSystem);  // no clipboard installed

  // The hook is removed right after the call so later tests run without it; it receives the bitmap
  // minus its 14-byte file header.
  SetClipboardBitmapHook(&TakeBitmap);
  value.type = kValuePicture;
  EXPECT_EQ(dbfGetValue(wa_, kPicture, &value, 0), 1);
  SetClipboardBitmapHook(nullptr);
  EXPECT_EQ(value.data.i32, 1);
  EXPECT_TRUE(g_hookCalled);
  EXPECT_EQ(g_hookWindow, 0x1234u);
  EXPECT_EQ(g_hookBitmap, std::vector<uint8_t>(bitmap.begin() + 14, bitmap.end()));
}

// A picture request on a text clears data.i32 (7 here) before failing with kErrBitmapRequired.
TEST_F(Memo, PictureAndBlobRequestsOnATextFail) {
  ASSERT_EQ(PutText(kText, "nur Text"), 1);
  EXPECT_EQ(Describe(kText).type, kValueMemoText);
  VALUE value{};
  value.type = kValuePicture;
  value.data.i32 = 7;
  EXPECT_EQ(dbfGetValue(wa_, kText, &value, 0), 0);
  EXPECT_EQ(engine_.LastErrorCode(), kErrBitmapRequired);
  EXPECT_EQ(value.data.i32, 0);

  uint8_t buffer[64];
  value = VALUE{};
  value.type = kValueBlobBytes;
  value.data.ptr = buffer;
  EXPECT_EQ(dbfGetValue(wa_, kText, &value, 0), 0);
  EXPECT_EQ(engine_.LastErrorCode(), kErrBlobRequired);

  // A blob is no picture either.
  ASSERT_EQ(PutBlobBytes(kPicture, {1, 2, 3}), 1);
  value = VALUE{};
  value.type = kValuePicture;
  EXPECT_EQ(dbfGetValue(wa_, kPicture, &value, 0), 0);
  EXPECT_EQ(engine_.LastErrorCode(), kErrBitmapRequired);
}

// Every third byte is 0x1A; a blob is read by the size in its header, so such bytes and zeros come
// back intact.
TEST_F(Memo, BlobBytesComeBackWhole) {
  // Bytes that a text would end at: zeros and end marks.
  std::vector<uint8_t> bytes(1000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 3 == 0 ? 0x1A : i);
  ASSERT_EQ(PutBlobBytes(kPicture, bytes), 1);
  VALUE described = Describe(kPicture);
  EXPECT_EQ(described.type, kValueBlob);
  EXPECT_EQ(described.blobSize, bytes.size());

  std::vector<uint8_t> out(bytes.size());
  VALUE value{};
  value.type = kValueBlobBytes;
  value.data.ptr = out.data();
  ASSERT_EQ(dbfGetValue(wa_, kPicture, &value, 0), 1);
  EXPECT_EQ(value.blobSize, bytes.size());
  EXPECT_EQ(out, bytes);

  // A blob from a file reads the same way.
  std::vector<uint8_t> fileBytes = {'R', 'I', 'F', 'F', 0, 0x1A, 9};
  ASSERT_EQ(PutFile(kText, kValueBlob, fileBytes), 1);
  EXPECT_EQ(Describe(kText).type, kValueBlob);
  value = VALUE{};
  value.type = kValueBlobBytes;
  value.data.ptr = out.data();
  ASSERT_EQ(dbfGetValue(wa_, kText, &value, 0), 1);
  // blobSize tells how many of the buffer's bytes were filled, 7 here.
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + value.blobSize), fileBytes);
}

// 1000 bytes + 16 header + 1 end mark = 1017 bytes, so blocks 1 and 2; 900 + 17 = 917 fit those
// 1024 bytes.
TEST_F(Memo, BlobRewritesReuseTheirBlocksWhenTheyFit) {
  ASSERT_EQ(PutBlobBytes(kPicture, std::vector<uint8_t>(1000, 1)), 1);  // blocks 1 and 2
  EXPECT_EQ(FieldBytes(kPicture), "         1");
  ASSERT_EQ(PutBlobBytes(kPicture, std::vector<uint8_t>(900, 2)), 1);
  EXPECT_EQ(FieldBytes(kPicture), "         1");
  // 1008 bytes with header and end mark need a third block.
  ASSERT_EQ(PutBlobBytes(kPicture, std::vector<uint8_t>(1008, 3)), 1);
  // 1008 + 17 = 1025 bytes overrun 1024, so three new blocks from 3 are taken; the text written
  // next must not land inside them.
  EXPECT_EQ(FieldBytes(kPicture), "         3");
  ASSERT_EQ(PutText(kText, "after"), 1);
  EXPECT_EQ(GetText(kText), "after");
  std::vector<uint8_t> out(1008);
  VALUE value{};
  value.type = kValueBlobBytes;
  value.data.ptr = out.data();
  ASSERT_EQ(dbfGetValue(wa_, kPicture, &value, 0), 1);
  EXPECT_EQ(out, std::vector<uint8_t>(1008, 3));
  // No bytes: the reference goes.
  ASSERT_EQ(PutBlobBytes(kPicture, {}), 1);
  EXPECT_EQ(FieldBytes(kPicture), std::string(10, ' '));
}

// An empty file is refused with kErrZeroLength, and a missing one with kErrFileOpen; the field
// stays blank.
TEST_F(Memo, ObjectsFromFilesNeedAFileWithContents) {
  EXPECT_EQ(PutFile(kPicture, kValuePicture, {}), 0);
  EXPECT_EQ(engine_.LastErrorCode(), kErrZeroLength);
  EXPECT_EQ(FieldBytes(kPicture), std::string(10, ' '));

  VALUE value{};
  value.type = kValueBlob;
  std::string missing = dir_ + "missing.bmp";
  value.data.text = const_cast<char*>(missing.c_str());
  EXPECT_EQ(dbfPutValue(wa_, kPicture, &value), 0);
  EXPECT_EQ(engine_.LastErrorCode(), kErrFileOpen);
}

// With memo.dbt removed the table still opens, with memoOpen 0: reads give no memo without errors,
// and writes fail with kErrMemoWrite.
TEST_F(Memo, TablesWithoutTheirMemoFileHaveNoMemos) {
  ASSERT_EQ(PutText(kText, "verloren"), 1);
  ASSERT_EQ(dbfClose(wa_), 1);
  ASSERT_EQ(std::remove((dir_ + "memo.dbt").c_str()), 0);
  wa_ = OpenTable(engine_, 1, dir_ + "memo");
  ASSERT_NE(wa_, nullptr);
  EXPECT_EQ(wa_->memoOpen, 0);
  ASSERT_EQ(dbfGoTop(wa_), 1);
  EXPECT_EQ(GetText(kText), "<none>");
  EXPECT_EQ(last_, 1);
  EXPECT_TRUE(engine_.errors().empty());
  EXPECT_EQ(PutText(kText, "neu"), 0);
  EXPECT_EQ(engine_.LastErrorCode(), kErrMemoWrite);
}

// Record 1 leaves block 1 abandoned, record 2 is deleted with a 3000-byte text, and record 3
// becomes record 2 after pack.
TEST_F(Memo, PackKeepsTheMemosOfKeptRecordsOnly) {
  std::vector<uint8_t> bitmap = BitmapFile(700);
  ASSERT_EQ(PutText(kText, "first, rewritten"), 1);
  ASSERT_EQ(PutText(kText, std::string(900, 'f')), 1);  // leaves block 1 unused
  ASSERT_EQ(PutFile(kPicture, kValuePicture, bitmap), 1);
  AppendRecord(wa_, "zweiter");
  ASSERT_EQ(PutText(kText, std::string(3000, 'g')), 1);
  ASSERT_EQ(dbfDelete(wa_), 1);
  AppendRecord(wa_, "dritter");
  ASSERT_EQ(PutText(kText, "third"), 1);
  std::vector<uint8_t> blob = {0x1A, 0, 0x1A};
  ASSERT_EQ(PutBlobBytes(kPicture, blob), 1);
  ASSERT_EQ(dbfFlush(wa_), 1);
  size_t before = MemoFileBytes().size();

  ASSERT_EQ(dbfPack(wa_), 1);
  // Pack builds the new memo file under memo.$$$, which must be gone afterwards.
  EXPECT_FALSE(FileExists(dir_ + "memo.$$$"));
  std::vector<uint8_t> memo = MemoFileBytes();
  EXPECT_LT(memo.size(), before);
  // 900 + 2 bytes: 2 blocks; picture 16 + 714 + 1: 2 blocks; "third"; the blob.
  EXPECT_EQ(qrd::GetLe32(&memo[0]), 1u + 2 + 2 + 1 + 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&memo[8])), "MEMO");

  uint32_t count = 0;
  dbfRecCount(wa_, &count);
  ASSERT_EQ(count, 2u);
  ASSERT_EQ(dbfGo(wa_, 1), 1);
  EXPECT_EQ(GetText(kText), std::string(900, 'f'));
  EXPECT_EQ(Describe(kPicture).type, kValuePicture);
  EXPECT_EQ(Describe(kPicture).blobSize, bitmap.size());
  ASSERT_EQ(dbfGo(wa_, 2), 1);
  EXPECT_EQ(GetText(kText), "third");
  std::vector<uint8_t> out(3);
  VALUE value{};
  value.type = kValueBlobBytes;
  value.data.ptr = out.data();
  ASSERT_EQ(dbfGetValue(wa_, kPicture, &value, 0), 1);
  EXPECT_EQ(out, blob);

  // The rewritten references survive closing and opening again.
  ASSERT_EQ(dbfClose(wa_), 1);
  wa_ = OpenTable(engine_, 1, dir_ + "memo");
  ASSERT_NE(wa_, nullptr);
  ASSERT_EQ(dbfGo(wa_, 2), 1);
  EXPECT_EQ(GetText(kText), "third");
  EXPECT_TRUE(engine_.errors().empty()) << engine_.LastErrorCode();
}

// A pack that keeps no records leaves only the 24-byte header, with next free block 1; zap does
// the same and the memo file stays open.
TEST_F(Memo, PackOrZapWithoutRecordsLeavesAnEmptyMemoFile) {
  ASSERT_EQ(PutText(kText, "bald weg"), 1);
  ASSERT_EQ(dbfDelete(wa_), 1);
  ASSERT_EQ(dbfPack(wa_), 1);
  EXPECT_EQ(MemoFileBytes().size(), 24u);
  EXPECT_EQ(qrd::GetLe32(&MemoFileBytes()[0]), 1u);

  AppendRecord(wa_, "neu");
  ASSERT_EQ(PutText(kText, "auch bald weg"), 1);
  ASSERT_EQ(dbfZap(wa_), 1);
  EXPECT_EQ(MemoFileBytes().size(), 24u);
  EXPECT_EQ(wa_->memoOpen, 1);
}

// Two shared work areas on one table: B, writing after A's flush, must take block 2 rather than
// A's block 1.
TEST_F(Memo, SharedWritersTakeDistinctBlocksUnderTheMemoLock) {
  ASSERT_EQ(dbfClose(wa_), 1);
  wa_ = OpenTable(engine_, 1, dir_ + "memo", true);
  ASSERT_NE(wa_, nullptr);
  WORKAREA* other = OpenTable(engine_, 2, dir_ + "memo", true, false, "OTHER");
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(dbfGo(wa_, 1), 1);
  ASSERT_EQ(PutText(kText, "von A"), 1);
  ASSERT_EQ(dbfFlush(wa_), 1);

  ASSERT_EQ(dbfGo(other, 1), 1);
  std::string text = "von B";
  VALUE value{};
  value.type = kValueMemoText;
  value.length = static_cast<uint16_t>(text.size());
  // data() gives a non-const char* since C++17, so no cast is needed here.
  value.data.text = text.data();
  ASSERT_EQ(dbfPutValue(other, kPicture, &value), 1);
  ASSERT_EQ(dbfFlush(other), 1);
  ASSERT_EQ(dbfClose(other), 1);

  ASSERT_EQ(dbfGo(wa_, 1), 1);
  EXPECT_EQ(FieldBytes(kText), "         1");
  EXPECT_EQ(FieldBytes(kPicture), "         2");
  EXPECT_EQ(GetText(kText), "von A");
  EXPECT_EQ(GetText(kPicture), "von B");

  // Another process holding the memo lock keeps every write out.
  int fd = open((dir_ + "memo.dbt").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // Locks the single byte at offset 1000000000 of memo.dbt through a separate descriptor, held
  // until close(fd).
  ASSERT_TRUE(platform::LockRegion(fd, 1000000000, 1));
  // A short lock timeout so the blocked write gives up quickly.
  engine_.task().lockTimeout = 1;
  engine_.ClearErrors();
  EXPECT_EQ(PutText(kText, "warten"), 0);
  // The first error is the failed lock, the last the failed memo write, and the reference keeps
  // block 1.
  EXPECT_EQ(engine_.errors().front().code, kErrFileLock);
  EXPECT_EQ(engine_.LastErrorCode(), kErrMemoWrite);
  EXPECT_EQ(FieldBytes(kText), "         1");
  close(fd);
  EXPECT_EQ(PutText(kText, "jetzt"), 1);
  EXPECT_EQ(GetText(kText), "jetzt");
}

// Table "vari" with two 'V' fields of width 10 and one blank record; values that do not fit a
// field keep their tail in vari.dbt.
class VariableTails : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir();
    wa_ = engine_.NewWorkArea(1);
    ASSERT_EQ(CreateTable(wa_, dir_ + "vari", {{"TEXT", 0, 'V', 10, 0}, {"ZAHL", 0, 'V', 10, 0}}),
              1);
    AppendRecord(wa_, "");
  }
  void TearDown() override { EXPECT_EQ(dbfClose(wa_), 1); }

  FakeEngine engine_;
  std::string dir_;
  WORKAREA* wa_ = nullptr;
};

TEST_F(VariableTails, LongTextsAndNumberRecordsLiveInTheMemoFile) {
  std::string text = "ein Text, der weit ueber das Feld hinaus geht";
  VALUE value{};
  value.type = 1024;
  value.data.text = const_cast<char*>(text.c_str());
  EXPECT_EQ(dbfPutValue(wa_, 1, &value), 0);
  EXPECT_TRUE(engine_.errors().empty());

  // A number whose double holds a 0x1A byte: the tail is read by length.
  double number = 0;
  // Searches i/64 + 0.1 for the first double whose raw bytes hold a 0x1A, which a reader stopping
  // at the end mark would cut; the ASSERT checks one was found.
  for (int i = 1; i < 100000; ++i) {
    double candidate = i / 64.0 + 0.1;
    uint8_t raw[8];
    std::memcpy(raw, &candidate, 8);
    if (std::memchr(raw, 0x1A, 8) != nullptr) {
      number = candidate;
      break;
    }
  }
  ASSERT_NE(number, 0);
  value = VALUE{};
  value.type = 8;
  value.data.number = number;
  EXPECT_EQ(dbfPutValue(wa_, 2, &value), 0);
  EXPECT_TRUE(engine_.errors().empty());
  ASSERT_EQ(dbfFlush(wa_), 1);

  char buffer[1024] = {};
  value = VALUE{};
  value.type = 1024;
  value.data.text = buffer;
  dbfGetValue(wa_, 1, &value, 0);
  EXPECT_EQ(std::string(buffer), text);
  value = VALUE{};
  value.type = 8;
  dbfGetValue(wa_, 2, &value, 0);
  EXPECT_DOUBLE_EQ(value.data.number, number);

  // A shorter rewrite reuses the tail's block.
  files::Flush(StateOf(wa_)->memo, false);
  uint32_t nextFree = qrd::GetLe32(&ReadFileBytes(dir_ + "vari.dbt")[0]);
  std::string shorter = "noch immer zu lang fuers Feld";
  value = VALUE{};
  value.type = 1024;
  value.data.text = const_cast<char*>(shorter.c_str());
  dbfPutValue(wa_, 1, &value);
  files::Flush(StateOf(wa_)->memo, false);
  EXPECT_EQ(qrd::GetLe32(&ReadFileBytes(dir_ + "vari.dbt")[0]), nextFree);
  value = VALUE{};
  value.type = 1024;
  value.data.text = buffer;
  dbfGetValue(wa_, 1, &value, 0);
  EXPECT_EQ(std::string(buffer), shorter);
  EXPECT_TRUE(engine_.errors().empty());
}

}  // namespace
}  // namespace qrd::dbf
