// Memo texts, blobs and typed replacement through the qm_ calls, checked
// after the table was closed and opened again.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/engine_test_support.h"

namespace qm::testing {
namespace {

// Each test builds its table through the qm_ calls, then uses Reopen to check values as they were
// read back from the files.
class MemoTest : public EngineTest {
 protected:
  // NAME C(10), PRICE N(8,2), BORN D, LIVE L, NOTE M, PHOTO M.
  void CreateNotes() {
    // Two M fields let a test check that writing one leaves the other alone.
    static const QmFieldDef kFields[] = {{"NAME", 'C', 10, 0}, {"PRICE", 'N', 8, 2},
                                         {"BORN", 'D', 8, 0},  {"LIVE", 'L', 1, 0},
                                         {"NOTE", 'M', 10, 0}, {"PHOTO", 'M', 10, 0}};
    ASSERT_GT(qm_Create(Path("notes.dbf").c_str(), nullptr, 6, kFields, QM_NTX), 0)
        << qm_ErrorText();
  }

  // Commits, closes every area and opens the table again shared, so that each later check reads
  // what reached the files rather than state held in memory.
  void Reopen(int32_t recno) {
    ASSERT_EQ(qm_Commit(), 1) << qm_ErrorText();
    ASSERT_EQ(qm_CloseAll(), 1) << qm_ErrorText();
    ASSERT_GT(qm_UseEx(Path("notes.dbf").c_str(), nullptr, QM_SHARED, QM_NSX, 0), 0)
        << qm_ErrorText();
    ASSERT_EQ(qm_Go(recno), 1) << qm_ErrorText();
  }

  // "<failed>" keeps a null result apart from an empty memo. The block is freed with qm_MemDealloc
  // because the engine allocated it.
  std::string Memo(const char* name, int32_t width = 0) {
    char* text = qm_GetMemo(name, width);
    if (text == nullptr) return "<failed>";
    std::string copy = text;
    qm_MemDealloc(text);
    return copy;
  }

  // Returns the full path, ready to pass to qm_Replace as the source file of a picture or blob.
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
};

std::vector<uint8_t> BinaryBytes(size_t size) {
  std::vector<uint8_t> bytes(size);
  // The values follow a fixed pattern, so a mismatch shows where the bytes went wrong. Example: i
  // = 300 gives 2100 + 1 = 2101, stored as 53.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
  bytes[3] = 0x1A;  // the memo end mark inside a blob must survive
  // A zero byte checks that blob reading does not stop at a NUL as text would.
  bytes[4] = 0;
  return bytes;
}

TEST_F(MemoTest, MemoTextRoundTripsAndRewrites) {
  CreateNotes();
  ASSERT_EQ(qm_AppendBlank(), 1);
  EXPECT_EQ(Memo("NOTE"), "") << "a new record has no memo";
  EXPECT_EQ(qm_GetBlobLength("NOTE"), 0);

  const std::string text = "Haus {n} house; home\r\nzweite Zeile";
  ASSERT_EQ(qm_Replace("NOTE", 3072, text.c_str()), 1) << qm_ErrorText();
  Reopen(1);
  // The lower-case name still finds the field, because lookup ignores case.
  EXPECT_EQ(Memo("note"), text);
  // For memo text the length is that of the text itself, here including the CR LF pair.
  EXPECT_EQ(qm_GetBlobLength("NOTE"), static_cast<int32_t>(text.size()));
  EXPECT_EQ(qm_BlobType("NOTE"), 0);
  EXPECT_EQ(Memo("PHOTO"), "") << "the other memo field stays empty";

  // A text longer than a block, then a short one over it.
  const std::string long_text(1500, 'x');
  // 1500 characters need more than one block; the short text written after it must read back
  // without any of the long text's tail.
  ASSERT_EQ(qm_Replace("NOTE", 3072, long_text.c_str()), 1) << qm_ErrorText();
  Reopen(1);
  EXPECT_EQ(Memo("NOTE"), long_text);
  ASSERT_EQ(qm_Replace("NOTE", 3072, "short"), 1) << qm_ErrorText();
  Reopen(1);
  EXPECT_EQ(Memo("NOTE"), "short");
  EXPECT_EQ(Field("NOTE"), "short") << "qm_GetField reads the same text";

  // An empty text leaves the memo reading as empty, with length 0.
  ASSERT_EQ(qm_Replace("NOTE", 3072, ""), 1) << qm_ErrorText();
  Reopen(1);
  EXPECT_EQ(Memo("NOTE"), "");
  EXPECT_EQ(qm_GetBlobLength("NOTE"), 0);
}

TEST_F(MemoTest, MemoTextIsWrappedAtTheGivenWidth) {
  CreateNotes();
  ASSERT_EQ(qm_AppendBlank(), 1);
  ASSERT_EQ(qm_Replace("NOTE", 3072, "eins zwei drei vier fuenf"), 1) << qm_ErrorText();
  // At width 10, lines break between words with CR LF; "eins zwei" is 9 characters, so it fits on
  // one line.
  EXPECT_EQ(Memo("NOTE", 10), "eins zwei\r\ndrei vier\r\nfuenf");
  EXPECT_EQ(Memo("NOTE", 9), "eins zwei drei vier fuenf") << "widths below 10 do not wrap";
}

TEST_F(MemoTest, BlobBytesRoundTripAndAreCopiedUpToTheBuffer) {
  CreateNotes();
  ASSERT_EQ(qm_AppendBlank(), 1);
  // The blob goes to record 2, so that record 1 can show at the end that it was never touched.
  ASSERT_EQ(qm_AppendBlank(), 1);
  const std::vector<uint8_t> bytes = BinaryBytes(1300);
  ASSERT_EQ(qm_PutBlob("PHOTO", bytes.data(), static_cast<int32_t>(bytes.size())), 1300)
      << qm_ErrorText();
  ASSERT_EQ(qm_Replace("NOTE", 3072, "beside a blob"), 1) << qm_ErrorText();
  Reopen(2);

  EXPECT_EQ(qm_BlobType("PHOTO"), 8192);
  ASSERT_EQ(qm_GetBlobLength("PHOTO"), 1300);
  // The buffer is 100 bytes longer than the blob and filled with 0xEE, so any write past the blob
  // would show at out[1300].
  std::vector<uint8_t> out(1400, 0xEE);
  ASSERT_EQ(qm_GetBlob("PHOTO", out.data(), static_cast<int32_t>(out.size())), 1300);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 1300), bytes);
  EXPECT_EQ(out[1300], 0xEE) << "nothing is written past the blob";

  std::vector<uint8_t> small(10, 0xEE);
  // The size passed is 8 and not the buffer's 10, so small[8] shows whether the limit was kept.
  ASSERT_EQ(qm_GetBlob("PHOTO", small.data(), 8), 8);
  EXPECT_EQ(std::vector<uint8_t>(small.begin(), small.begin() + 8),
            std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8));
  EXPECT_EQ(small[8], 0xEE) << "the buffer size is respected";

  EXPECT_EQ(Memo("PHOTO"), "") << "a blob is no memo text";
  EXPECT_EQ(Memo("NOTE"), "beside a blob");

  // A smaller blob reuses the field; an empty one blanks it.
  ASSERT_EQ(qm_PutBlob("PHOTO", "abc", 3), 3) << qm_ErrorText();
  Reopen(2);
  EXPECT_EQ(qm_GetBlobLength("PHOTO"), 3);
  // A null pointer with length 0 is accepted and returns 0.
  ASSERT_EQ(qm_PutBlob("PHOTO", nullptr, 0), 0) << qm_ErrorText();
  Reopen(2);
  EXPECT_EQ(qm_BlobType("PHOTO"), 0);
  EXPECT_EQ(qm_GetBlobLength("PHOTO"), 0);
  // Moves to record 1 to check the untouched record.
  qm_Go(1);
  EXPECT_EQ(qm_GetBlobLength("PHOTO"), 0) << "the first record was never given one";
}

TEST_F(MemoTest, PicturesAndBlobsFromFiles) {
  CreateNotes();
  ASSERT_EQ(qm_AppendBlank(), 1);
  const std::string bitmap = "BM" + std::string(60, '\x11');
  ASSERT_EQ(qm_Replace("PHOTO", 4096, WriteFile("p.bmp", bitmap).c_str()), 1) << qm_ErrorText();
  // The sound holds 700 NUL bytes between its markers, so the round trip proves that the file's
  // bytes are stored whole. The NOTE field takes a blob here, so either M field can hold either
  // kind.
  const std::string sound = "RIFF" + std::string(700, '\0') + "WAVE";
  ASSERT_EQ(qm_Replace("NOTE", 8192, WriteFile("s.wav", sound).c_str()), 1) << qm_ErrorText();
  Reopen(1);

  EXPECT_EQ(qm_BlobType("PHOTO"), 4096);
  EXPECT_EQ(qm_BlobType("NOTE"), 8192);
  std::string out(sound.size(), '?');
  ASSERT_EQ(qm_GetBlob("NOTE", out.data(), static_cast<int32_t>(out.size())),
            static_cast<int32_t>(sound.size()));
  EXPECT_EQ(out, sound);
  out.assign(bitmap.size(), '?');
  ASSERT_EQ(qm_GetBlob("PHOTO", out.data(), static_cast<int32_t>(out.size())),
            static_cast<int32_t>(bitmap.size()));
  EXPECT_EQ(out, bitmap);
}

TEST_F(MemoTest, MisuseFailsWithTheDriversErrors) {
  CreateNotes();
  ASSERT_EQ(qm_AppendBlank(), 1);
  ASSERT_EQ(qm_Replace("NOTE", 3072, "text"), 1) << qm_ErrorText();
  const std::string empty_file = WriteFile("empty", "");
  // One text long enough to be refused with the too-long error.
  const std::string too_long(65519, 'y');
  char buffer[16];
  const struct {
    const char* what;
    std::function<int32_t()> call;
    int32_t error;
  } cases[] = {
      {"blob of a text memo", [&] { return qm_GetBlob("NOTE", buffer, sizeof buffer); }, 650},
      {"blob of an empty memo", [&] { return qm_GetBlob("PHOTO", buffer, sizeof buffer); }, 650},
      {"blob of a character field", [&] { return qm_GetBlob("NAME", buffer, sizeof buffer); }, 3600},
      {"blob length of a character field", [] { return qm_GetBlobLength("NAME"); }, 3600},
      {"memo of a logical field", [] { return qm_GetMemo("LIVE", 0) == nullptr ? -1 : 1; }, 3600},
      {"blob into a number field", [] { return qm_PutBlob("PRICE", "x", 1); }, 3600},
      {"negative blob length", [] { return qm_PutBlob("PHOTO", "x", -1); }, 2800},
      {"blob of an unknown field", [] { return qm_GetBlobLength("NOPE"); }, 1500},
      {"unknown replacement code", [] { return qm_Replace("NAME", 77, "x"); }, 2800},
      {"memo text into a character field", [] { return qm_Replace("NAME", 3072, "x"); }, 3600},
      {"empty file as blob", [&] { return qm_Replace("PHOTO", 8192, empty_file.c_str()); }, 2300},
      {"missing file as picture",
       [&] { return qm_Replace("PHOTO", 4096, Path("none.bmp").c_str()); }, 1800},
      {"memo text too long", [&] { return qm_Replace("NOTE", 3072, too_long.c_str()); }, 3700},
  };
  // The error is cleared before each case so that a code left by an earlier case cannot satisfy
  // the check.
  for (const auto& c : cases) {
    qm_ClearError();
    // Failures return 0 from some calls and -1 from others, so only "not positive" is required.
    EXPECT_LE(c.call(), 0) << c.what;
    EXPECT_EQ(qm_ErrorCode(), c.error) << c.what << ": " << qm_ErrorText();
  }
  // None of the failed calls may have changed the record.
  EXPECT_EQ(Memo("NOTE"), "text") << "failed writes leave the memo as it was";
  EXPECT_EQ(qm_BlobType("PHOTO"), 0);
}

TEST_F(MemoTest, ReplaceStoresEachRepresentation) {
  CreateNotes();
  ASSERT_EQ(qm_AppendBlank(), 1);
  const double price = 12.5;
  const int32_t day_2000_01_01 = 2451545;
  const int32_t yes = 1;
  // Each value is passed as a pointer to its own representation and read back as the field's text
  // after Reopen.
  ASSERT_EQ(qm_Replace("PRICE", 8, &price), 1) << qm_ErrorText();
  ASSERT_EQ(qm_Replace("BORN", 32, &day_2000_01_01), 1) << qm_ErrorText();
  ASSERT_EQ(qm_Replace("LIVE", 128, &yes), 1) << qm_ErrorText();
  ASSERT_EQ(qm_Replace("NAME", 1024, "Haus"), 1) << qm_ErrorText();
  Reopen(1);
  EXPECT_EQ(Field("PRICE"), "12.50");
  EXPECT_EQ(Field("BORN"), "20000101");
  EXPECT_EQ(Field("LIVE"), "T");
  EXPECT_EQ(Field("NAME"), "Haus");

  const int32_t seven = 7;
  // An integer stored in N(8,2) is shown with two decimals, giving "7.00".
  ASSERT_EQ(qm_Replace("PRICE", 2, &seven), 1) << qm_ErrorText();
  // GERMAN reads dates as day.month.year, so "12.03.02" is 12 March.
  ASSERT_EQ(qm_SetDateFormat("GERMAN"), 1);
  ASSERT_EQ(qm_Replace("BORN", 1056, "12.03.02"), 1) << qm_ErrorText();
  EXPECT_EQ(Field("PRICE"), "7.00");
  EXPECT_EQ(Field("BORN"), "19020312") << "the default epoch 1900 puts 02 into 1902";
}

// Every way of changing a memo keeps the orders that read it right: the
// key of an order on the memo text follows the record, and so does the
// membership in an order whose FOR condition reads the memo. Each change is
// made twice, committed in between, since the second finds the record's
// memo where the first put it.
TEST_F(MemoTest, EveryMemoWriteKeepsTheOrdersThatReadTheMemo) {
  // Each way of writing the memo is wrapped to the same shape, taking the contents and returning 1
  // on success.
  const auto text = [](const std::string& contents) {
    return qm_Replace("NOTE", QM_MEMO_TEXT, contents.c_str());
  };
  const auto field = [](const std::string& contents) {
    return qm_PutField("NOTE", contents.c_str());
  };
  const auto blob = [](const std::string& contents) {
    // qm_PutBlob returns the byte count, so it is turned into 1 only when the whole length was
    // written.
    return qm_PutBlob("NOTE", contents.data(), static_cast<int32_t>(contents.size())) ==
                   static_cast<int32_t>(contents.size())
               ? 1
               : 0;
  };
  const auto blobFile = [this](const std::string& contents) {
    return qm_Replace("NOTE", QM_BLOB, WriteFile("object.bin", contents).c_str());
  };
  const auto pictureFile = [this](const std::string& contents) {
    // The "BM" prefix gives the file a bitmap's opening bytes.
    return qm_Replace("NOTE", QM_PICTURE, WriteFile("picture.bmp", "BM" + contents).c_str());
  };
  const std::string longer(700, 'y');  // more than the room of the first text's block
  const struct {
    const char* what;
    std::function<int32_t(const std::string&)> write;
    std::string first, second;
    bool inForFirst, inForSecond;  // the FOR condition reads "ELL" in the text
  } cases[] = {
      {"memo text (qm_Replace)", text, "world", "jelly", false, true},
      {"memo text (qm_PutField)", field, "world", "jelly", false, true},
      {"longer memo text", text, "yellow" + longer, "hello", true, true},
      {"emptied memo (qm_PutField)", field, "", "hello", false, true},
      {"blob bytes (qm_PutBlob)", blob, std::string("\0blob", 5), "HELLO", false, false},
      {"blob from a file (QM_BLOB)", blobFile, "RIFF....WAVE", "other", false, false},
      {"picture from a file (QM_PICTURE)", pictureFile, std::string(40, '\x11'), "x", false,
       false},
      {"emptied blob (qm_PutBlob)", blob, "", "blob", false, false},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new table and index files, so no case sees another's changes.
    const std::string table = Path("notes" + std::to_string(++run) + ".dbf");
    static const QmFieldDef kFields[] = {{"NAME", 'C', 10, 0}, {"NOTE", 'M', 10, 0}};
    ASSERT_GT(qm_Create(table.c_str(), nullptr, 2, kFields, QM_NTX), 0) << qm_ErrorText();
    // Records 2 and 3 never change: "apple" is always outside the FOR order and "shell" always
    // inside it. Only record 1's NOTE is rewritten, while its NAME stays "hello".
    for (const char* note : {"hello", "apple", "shell"}) {
      ASSERT_EQ(qm_AppendBlank(), 1);
      ASSERT_EQ(qm_PutField("NAME", note), 1) << qm_ErrorText();
      ASSERT_EQ(qm_PutField("NOTE", note), 1) << qm_ErrorText();
    }
    // Committed first, so the orders are built from the stored records.
    ASSERT_EQ(qm_Commit(), 1) << qm_ErrorText();
    const std::string byNote = Path("bynote" + std::to_string(run) + ".ntx");
    const std::string withEll = Path("withell" + std::to_string(run) + ".ntx");
    ASSERT_GT(qm_IndexCreate(byNote.c_str(), "UPPER(NOTE)", nullptr, 0, 0), 0) << qm_ErrorText();
    const int32_t forOrder = qm_IndexCreate(withEll.c_str(), "NAME", "'ELL' $ UPPER(NOTE)", 0, 0);
    ASSERT_GT(forOrder, 0) << qm_ErrorText();

    // Checks both index files, then walks the FOR order. Example: after "world" it expects only
    // "shell"; after "jelly" it expects "hello" then "shell".
    const auto expectOrdersRight = [&](bool recordOneInFor, const char* when) {
      SCOPED_TRACE(when);
      for (const std::string& index : {byNote, withEll}) {
        char report[200] = {};
        EXPECT_EQ(qm_IndexCheck(index.c_str(), report, sizeof report), 1) << index << ": " << report;
      }
      ASSERT_GE(qm_SetOrder(forOrder), 0) << qm_ErrorText();
      std::vector<std::string> expected;
      if (recordOneInFor) expected.push_back("hello");
      expected.push_back("shell");
      EXPECT_EQ(NamesInOrder(), expected);
      // The natural order is restored after the walk.
      ASSERT_GE(qm_SetOrder(0), 0) << qm_ErrorText();
    };
    // The second write finds the memo block the first one left, which is the case the test is
    // after.
    for (const auto& [contents, inFor, when] :
         {std::tuple{c.first, c.inForFirst, "first change"},
          std::tuple{c.second, c.inForSecond, "second change"}}) {
      ASSERT_EQ(qm_Go(1), 1) << qm_ErrorText();
      ASSERT_EQ(c.write(contents), 1) << when << ": " << qm_ErrorText();
      ASSERT_EQ(qm_Commit(), 1) << qm_ErrorText();
      expectOrdersRight(inFor, when);
    }
    ASSERT_EQ(qm_CloseAll(), 1) << qm_ErrorText();
  }
}

// The part of a variable field's text beyond the field lives in the memo
// file too; rewriting it keeps the orders that read the field right.
TEST_F(MemoTest, VariableTextTailsKeepTheOrdersThatReadThem) {
  // A V field 12 wide: the 18-character texts keep 6 characters beyond the field, which the file
  // comment says live in the memo file.
  static const QmFieldDef kFields[] = {{"TEXT", 'V', 12, 0}, {"NAME", 'C', 4, 0}};
  ASSERT_GT(qm_Create(Path("var.dbf").c_str(), nullptr, 2, kFields, QM_NTX), 0) << qm_ErrorText();
  for (const char* text : {"hello, a long text", "apple, a long tail"}) {
    ASSERT_EQ(qm_AppendBlank(), 1);
    ASSERT_EQ(qm_PutField("TEXT", text), 1) << qm_ErrorText();
  }
  ASSERT_EQ(qm_Commit(), 1) << qm_ErrorText();
  const std::string byText = Path("bytext.ntx"), withTail = Path("withtail.ntx");
  ASSERT_GT(qm_IndexCreate(byText.c_str(), "UPPER(TEXT)", nullptr, 0, 0), 0) << qm_ErrorText();
  // "tail" lies past the first 12 characters ("hello, a lon"), so the FOR condition depends on the
  // part stored outside the record. Record 2 is always in; record 1 is in after the first rewrite
  // and out after the second.
  ASSERT_GT(qm_IndexCreate(withTail.c_str(), "NAME", "'TAIL' $ UPPER(TEXT)", 0, 0), 0)
      << qm_ErrorText();
  for (const char* text : {"hello, a long tail", "world, a long text"}) {
    SCOPED_TRACE(text);
    ASSERT_EQ(qm_Go(1), 1) << qm_ErrorText();
    ASSERT_EQ(qm_PutField("TEXT", text), 1) << qm_ErrorText();
    ASSERT_EQ(qm_Commit(), 1) << qm_ErrorText();
    // The whole text reads back, including the part beyond the field width.
    EXPECT_EQ(Field("TEXT"), text);
    for (const std::string& index : {byText, withTail}) {
      char report[200] = {};
      EXPECT_EQ(qm_IndexCheck(index.c_str(), report, sizeof report), 1) << index << ": " << report;
    }
  }
}

}  // namespace
}  // namespace qm::testing
