/*
 * Tests WriteTakeOver and the collection readers directly on the fixture's folder. Covered are the
 * grouped collection list, lesson loading, and the card record with its header counters, search
 * keys and lesson boxes. Also covered are saving lessons added in the dialog, refusal of an
 * old-format collection and of a vocabulary table held by another process, tab-separated UTF-8
 * export, the lesson limit, recording numbers looked up in a dictionary, and a Python DBF reader
 * opening the written tables. Refusal tests compare folder snapshots to show that nothing was
 * written.
 */
#include "app/trainer/take_over.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "app/trainer/collection_list.h"
#include "app/trainer/trainer_test_fixture.h"
#include "engine/qrd60.h"
#include "formats/dictionary/search_key.h"
#include "platform/paths.h"
#include "platform/test_scratch.h"
#include "tables/orrery_env.h"
#include "tables/orrery_table.h"
#include "tools/collection/collection_files.h"

namespace rure::trainer {
namespace {

namespace fs = std::filesystem;
using platform::testing::ReadFile;
using TakeOverTest = testing::CollectionFixture;

TEST_F(TakeOverTest, CollectionListGroupsAndSortsTheLanguagesCollections) {
  const std::vector<CollectionGroup> groups = ReadCollectionList(folder_, "Englisch");
  // Only Englisch collections are listed, so FRZ is left out. ABEND makes group Abend, which comes
  // first, and in the other group Alt (file AAA) precedes Englisch 1 (file ENGL).
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].name, "Abend");
  ASSERT_EQ(groups[1].collections.size(), 2u);
  EXPECT_EQ(groups[1].collections[0].text, "Alt");
  EXPECT_EQ(groups[1].collections[1].text, "Englisch 1");
  EXPECT_EQ(groups[1].collections[1].file, "ENGL");
  EXPECT_TRUE(ReadCollectionList(folder_, "Latein").empty());
}

TEST_F(TakeOverTest, LessonsAreReadInNumberOrderAndAMissingTableHasNone) {
  const LessonSlots slots = LoadLessons(folder_, "ENGLL");
  EXPECT_EQ(slots[1].name, "Reisen");
  EXPECT_EQ(slots[2].name, "Essen");
  EXPECT_EQ(slots[3].number, 0);
  // After the lesson table file is removed, loading yields no filled slots instead of failing.
  ASSERT_TRUE(fs::remove(platform::ResolvePath(folder_ + "ENGLL.dbf")));
  EXPECT_TRUE(LoadLessons(folder_, "ENGLL").Filled().empty());
}

TEST_F(TakeOverTest, WritesTheCardAndCountsItEverywhere) {
  TakeOverTarget target = Target("ENGL");
  target.header.SetNextCardNumber(41);
  target.header.Bytes()[400] = 0x5A;  // a byte only the trainer knows
  const CollectionHeader before = target.header;

  // twoRecordings_ also asserts that the finder gets the untrimmed s2 and word type 1.
  ASSERT_EQ(WriteTakeOver(target, Card(2), twoRecordings_), TakeOverOutcome::kWritten);

  const CollectionHeader after = ReadCollectionHeader(folder_ + "ENGL.lvh");
  // 41 becomes 42: the card takes 41 and the header advances by one.
  EXPECT_EQ(after.NextCardNumber(), 42);
  EXPECT_EQ(after.CardCount(), before.CardCount() + 1);
  EXPECT_EQ(after.SecondCardCount(), before.SecondCardCount() + 1);
  EXPECT_EQ(after.LastChange(), TodayAsDayCount());
  EXPECT_EQ(after.Bytes()[400], 0x5A);
  // Every header byte outside these four ranges must come through unchanged, including the 0x5A at
  // 400.
  for (size_t i = 0; i < kHeaderSize; ++i) {
    const bool named = (i >= 292 && i < 296) || (i >= 512 && i < 516) || (i >= 540 && i < 548) ||
                       (i >= 584 && i < 588);
    if (!named) {
      ASSERT_EQ(after.Bytes()[i], before.Bytes()[i]) << "byte " << i;
    }
  }

  std::vector<collection::Card> cards;
  ASSERT_EQ(collection::ReadCards(folder_, "ENGL", 0, cards), "");
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].number, 41) << "NR is the header's former next card number";
  // Stored trimmed, although Card passes padded texts.
  EXPECT_EQ(cards[0].s1, "gehen");
  EXPECT_EQ(cards[0].s2, "to go, to walk");
  EXPECT_EQ(cards[0].lesson, 2);
  EXPECT_EQ(cards[0].box, 1);
  EXPECT_EQ(cards[0].wordType, 1);
  EXPECT_EQ(cards[0].recordings, (std::vector<int>{17, 42}));

  orrery::TOrreryTable table("Vokabeln");
  table.SetDatabaseName(folder_);
  table.SetTableName("ENGL.dbf");
  table.SetReadOnly(true);
  table.Open();
  // SI2 shows that the key is more than upper case: from "to go, to walk" both "to" words, the
  // spaces and the comma are gone.
  EXPECT_EQ(table.FieldByName("SI1").AsString(), "GEHEN");
  EXPECT_EQ(table.FieldByName("SI2").AsString(), "GOTOWALK");
  // The finder returned two numbers, so WF3 and WF5 stay 0.
  EXPECT_EQ(table.FieldByName("WF3").AsInteger(), 0);
  EXPECT_EQ(table.FieldByName("WF5").AsInteger(), 0);
  EXPECT_EQ(table.FieldByName("KAT").AsInteger(), 0);
  table.Close();

  const LessonSlots slots = LoadLessons(folder_, "ENGLL");
  EXPECT_EQ(slots[2].boxes[0], 1) << "the lesson's first box counts the card";
  EXPECT_EQ(slots[1].boxes[0], 0);
}

TEST_F(TakeOverTest, ALessonAddedInTheDialogIsSavedWithTheCard) {
  TakeOverTarget target = Target("ENGL");
  LessonSlots slots = LoadLessons(folder_, "ENGLL");
  // Lessons 1 and 2 are filled and the count is 2, so the next free number is 3.
  const int number = NewLessonNumber(slots, target.header.LessonCount());
  ASSERT_EQ(number, 3);
  // The count, the mark, the listed slot and the lessonsAdded flag are set by hand; WriteTakeOver
  // saves them along with the card.
  target.header.SetLessonCount(target.header.LessonCount() + 1);
  target.header.MarkLesson(number);
  target.listedLessons.push_back(LessonSlot{number, "Neu", {}});
  target.lessonsAdded = true;

  // A null finder gives the card no recordings.
  ASSERT_EQ(WriteTakeOver(target, Card(number), nullptr), TakeOverOutcome::kWritten);

  const CollectionHeader header = ReadCollectionHeader(folder_ + "ENGL.lvh");
  EXPECT_EQ(header.LessonCount(), 3);
  EXPECT_TRUE(header.LessonMarked(3));
  const LessonSlots saved = LoadLessons(folder_, "ENGLL");
  EXPECT_EQ(saved[3].name, "Neu");
  EXPECT_EQ(saved[3].boxes[0], 1);
  EXPECT_EQ(saved[1].name, "Reisen") << "the other lessons are written back too";
  std::vector<collection::Card> cards;
  ASSERT_EQ(collection::ReadCards(folder_, "ENGL", 3, cards), "");
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_TRUE(cards[0].recordings.empty()) << "no recordings: WF1 to WF5 are 0";
}

TEST_F(TakeOverTest, AnOldFormatCollectionIsLeftByteForByte) {
  TakeOverTarget target = Target("ENGL");
  // A next card number of 0 is written to disk, so WriteTakeOver finds an old-format collection;
  // the flow test uses -3 for the same refusal.
  target.header.SetNextCardNumber(0);
  ASSERT_EQ(WriteCollectionHeader(target.headerPath, target.header), "");
  const auto before = FolderContents();
  EXPECT_EQ(WriteTakeOver(target, Card(1), twoRecordings_), TakeOverOutcome::kOldFormat);
  EXPECT_EQ(FolderContents(), before);
}

TEST_F(TakeOverTest, AVocabularyTableHeldByAnotherProcessIsRefused) {
  // The child uses ready to say that it holds the table, and release keeps the child, and so its
  // exclusive open, alive until the parent has tried.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child opens ENGL.dbf exclusively through the engine and reports the result as one byte.
    const bool opened =
        qm_UseEx((folder_ + "ENGL.dbf").c_str(), "HELD", QM_EXCLUSIVE, QM_NSX, 0) > 0;
    char signal = opened ? '1' : '0';
    (void)!write(ready[1], &signal, 1);
    (void)!read(release[0], &signal, 1);
    // _exit ends the child without running the inherited test process's exit handlers.
    _exit(0);
  }
  char opened = 0;
  // Blocks until the child has tried its open.
  ASSERT_EQ(read(ready[0], &opened, 1), 1);
  ASSERT_EQ(opened, '1') << "the other process holds the table";
  const auto before = FolderContents();
  TakeOverTarget target = Target("ENGL");
  EXPECT_EQ(WriteTakeOver(target, Card(1), twoRecordings_),
            TakeOverOutcome::kVocabularyTableBusy);
  EXPECT_EQ(FolderContents(), before) << "nothing is written";
  (void)!write(release[1], "x", 1);
  int status = 0;
  waitpid(child, &status, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST_F(TakeOverTest, CardsExportAsTabSeparatedUtf8WithLessonAndWordTypeTags) {
  TakeOverTarget target = Target("ENGL");
  TakeOverCard card = Card(2);
  // A one-byte ANSI character, which the export writes as its two-byte UTF-8 form.
  card.s1 = "Stra\xDF" "e";
  // The tab inside s2 comes out as a space, so it cannot split a column.
  card.s2 = "street\tway";
  card.wordType = 2;
  ASSERT_EQ(WriteTakeOver(target, card, nullptr), TakeOverOutcome::kWritten);
  ASSERT_EQ(WriteTakeOver(target, Card(1), nullptr), TakeOverOutcome::kWritten);
  const std::string file = (dir_ / "cards.tsv").string();
  ASSERT_EQ(collection::ExportCards(folder_, "ENGL", file), "");
  // Each line holds s2, s1, and then the lesson name with the word type: type 2 is exported as
  // Substantiv and type 1 as Verb.
  EXPECT_EQ(ReadFile(file),
            "street way\tStra\xC3\x9F" "e\tEssen Substantiv\n"
            "to go, to walk\tgehen\tReisen Verb\n");
}

TEST_F(TakeOverTest, TheTwoHundredthLessonIsTheLast) {
  TakeOverTarget target = Target("ENGL");
  // At kMaxLessons, AddLesson returns an error text and sets the number to 0.
  target.header.SetLessonCount(kMaxLessons);
  ASSERT_EQ(WriteCollectionHeader(target.headerPath, target.header), "");
  int number = -1;
  EXPECT_NE(collection::AddLesson(folder_, "ENGL", "Noch eine", number), "");
  EXPECT_EQ(number, 0);
}

TEST_F(TakeOverTest, RecordingNumbersComeFromTheDictionarysEntries) {
  // A seven-field dictionary table created through the engine.
  static const QmFieldDef kFields[] = {{"W1", 'C', 40, 0}, {"W2", 'C', 40, 0}, {"WI1", 'C', 20, 0},
                                       {"WI2", 'C', 20, 0}, {"WA", 'N', 2, 0},  {"WW1", 'N', 6, 0},
                                       {"WW2", 'N', 6, 0}};
  const fs::path dictionaryFolder = dir_ / "dict";
  fs::create_directories(dictionaryFolder);
  const std::string path = (dictionaryFolder / "dict.dbf").string();
  ASSERT_GT(qm_Create(path.c_str(), nullptr, 7, kFields, QM_NSX), 0) << qm_ErrorText();
  struct Entry {
    const char *w1, *w2;
    int wa, ww2;
  };
  // The expected 22 and 23 are the WW2 values of "to go" and "to walk", one for each
  // comma-separated part of s2. The 21 of the type-2 house entry does not appear.
  for (const Entry& e : {Entry{"gehen", "to go", 1, 22}, Entry{"laufen", "to walk", 1, 23},
                         Entry{"Haus", "house", 2, 21}}) {
    ASSERT_EQ(qm_AppendBlank(), 1);
    qm_PutField("W1", e.w1);
    qm_PutField("W2", e.w2);
    qm_PutField("WI1", dictionary::MakeSearchKey(e.w1, "Deutsch").c_str());
    qm_PutField("WI2", dictionary::MakeSearchKey(e.w2, "Englisch").c_str());
    qm_PutField("WA", std::to_string(e.wa).c_str());
    qm_PutField("WW2", std::to_string(e.ww2).c_str());
  }
  ASSERT_EQ(qm_Commit(), 1);
  ASSERT_GT(qm_IndexCreate((dictionaryFolder / "IWI2.NTX").c_str(), "WI2", nullptr, 0, 0), 0);
  ASSERT_EQ(qm_Close(), 1);
  orrery::TOrreryTable dictionary("Woerterbuch");
  dictionary.SetDatabaseName(dictionaryFolder.string());
  dictionary.SetTableName("dict.dbf");
  dictionary.SetTableType(orrery::TOrreryTableType::ttQMNSX);
  dictionary.SetReadOnly(true);
  dictionary.Open();

  TakeOverTarget target = Target("ENGL");
  ASSERT_EQ(WriteTakeOver(target, Card(1), DictionarySoundNumbers(dictionary, "Englisch")),
            TakeOverOutcome::kWritten);
  std::vector<collection::Card> cards;
  ASSERT_EQ(collection::ReadCards(folder_, "ENGL", 1, cards), "");
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].recordings, (std::vector<int>{22, 23})) << "WF1, WF2; WF3 to WF5 stay 0";
}

TEST_F(TakeOverTest, ThePeerLibraryReadsTheTablesWeWrite) {
  // Skips instead of failing when the Python dbf package is missing.
  if (std::system("/usr/bin/python3 -c 'import dbf' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3-dbf is not installed";
  }
  TakeOverTarget target = Target("ENGL");
  ASSERT_EQ(WriteTakeOver(target, Card(1), twoRecordings_), TakeOverOutcome::kWritten);
  const std::string script =
      "import dbf\n"
      "t = dbf.Table('" + platform::ResolvePath(folder_ + "ENGL.dbf") + "'); t.open()\n"
      "r = t[0]\n"
      "print(r.nr, r.s1.strip(), r.s2.strip(), r.si1.strip(), r.kar, r.lek, r.art, r.wf1, r.wf2, r.wf3)\n"
      "l = dbf.Table('" + platform::ResolvePath(folder_ + "ENGLL.dbf") + "'); l.open()\n"
      "print(';'.join('%d %s %d' % (x.nr, x.name.strip(), x.kasten1) for x in l))\n";
  const std::string scriptPath = (dir_ / "peer.py").string();
  platform::testing::WriteFile(scriptPath, script);
  FILE* pipe = popen(("/usr/bin/python3 " + scriptPath + " 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  EXPECT_EQ(pclose(pipe), 0) << output;
  // The fresh collection's first card gets NR 1. The lesson table lists Reisen with the card in
  // its first box and Essen with none.
  EXPECT_EQ(output, "1 gehen to go, to walk GEHEN 1 1 1 17 42 0\n1 Reisen 1;2 Essen 0\n");
}

}  // namespace
}  // namespace rure::trainer
