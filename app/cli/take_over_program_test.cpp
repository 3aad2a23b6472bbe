#include "app/cli/take_over_program.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/cli/installed_dictionary_fixture.h"
#include "platform/registry_store.h"
#include "tools/collection/collection_files.h"

namespace rure::cli {
namespace {

using testing::Output;

// The test's dictionaries, and a trainer directory made by the collection
// tool with the English collection ENGL (lessons 1 "Reisen", 2 "Wohnen").
class TakeOverProgramTest : public testing::InstalledDictionaryTest {
 protected:
  void SetUp() override {
    InstalledDictionaryTest::SetUp();
    Install();
    const std::string trainer = (dir_ / "trainer").string();
    ASSERT_EQ(collection::InitTrainerDirectory(trainer), "");
    platform::Registry().WriteText("Software\\Zarnik\\Valdo\\Vocabulary", "Program",
                                   trainer + "/");
    folder_ = collection::CollectionFolder(trainer);
    ASSERT_EQ(collection::CreateCollection(folder_, {"ENGL", "Englisch", "Schule", "Englisch"}), "");
    int number = 0;
    ASSERT_EQ(collection::AddLesson(folder_, "ENGL", "Reisen", number), "");
    ASSERT_EQ(collection::AddLesson(folder_, "ENGL", "Wohnen", number), "");
  }

  Output TakeOver(std::vector<std::string> args) {
    args.insert(args.begin(), "--take-over");
    const TakeOverArguments arguments = ParseTakeOverArguments(args);
    EXPECT_EQ(arguments.error, "");
    std::ostringstream out, err;
    const int status = RunTakeOver(arguments, out, err);
    return {status, out.str(), err.str()};
  }

  std::vector<collection::Card> Cards() {
    std::vector<collection::Card> cards;
    EXPECT_EQ(collection::ReadCards(folder_, "ENGL", 0, cards), "");
    return cards;
  }

  std::string folder_;
};

TEST_F(TakeOverProgramTest, WritesTheChosenRowIntoTheLesson) {
  const Output first = TakeOver({"Haus", "--collection", "ENGL", "--lesson", "2", "--side", "1"});
  EXPECT_EQ(first.status, kCardWritten) << first.err;
  EXPECT_EQ(first.out, "Haus (n) | home, house\n");
  const Output second = TakeOver({"Haus", "--collection", "ENGL", "--lesson", "1", "--side", "1",
                                  "--row", "3"});
  EXPECT_EQ(second.status, kCardWritten) << second.err;
  EXPECT_EQ(second.out, "Hausboot (n) | houseboat\n");
  const Output reverse = TakeOver({"houseboat", "--collection", "ENGL", "--lesson", "1",
                                   "--side", "2"});
  EXPECT_EQ(reverse.status, kCardWritten) << reverse.err;

  const std::vector<collection::Card> cards = Cards();
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards[0].number, 1);
  EXPECT_EQ(cards[0].lesson, 2);
  EXPECT_EQ(cards[0].s1, "Haus (n)");
  EXPECT_EQ(cards[0].s2, "home, house");
  EXPECT_EQ(cards[0].wordType, 2);
  EXPECT_EQ(cards[1].number, 2);
  EXPECT_EQ(cards[2].s1, "Hausboot (n)") << "searched from side 2, the right column is German";
  EXPECT_EQ(cards[2].s2, "houseboat");
  std::vector<trainer::LessonSlot> lessons;
  ASSERT_EQ(collection::ReadLessons(folder_, "ENGL", lessons), "");
  EXPECT_EQ(lessons[0].boxes[0], 2);
  EXPECT_EQ(lessons[1].boxes[0], 1);
}

TEST_F(TakeOverProgramTest, RefusalsPrintTheirMessagesAndWriteNothing) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* err;
  } kCases[] = {
      {{"Haus", "--collection", "ENGL", "--lesson", "1", "--row", "9"},
       kTakeOverRefused,
       "Hinweis: Bitte wählen Sie zuerst einen der angezeigten Wörterbucheinträge aus.\n"},
      {{"Haus", "--collection", "ENGL", "--lesson", "7"},
       kTakeOverRefused,
       "rureredaded: collection ENGL has no lesson 7\n"},
      {{"Haus", "--collection", "FRZ", "--lesson", "1"},
       kTakeOverCannotRun,
       "rureredaded: no collection FRZ for Englisch (see rure-collection list)\n"},
  };
  for (const auto& c : kCases) {
    const Output output = TakeOver(c.args);
    EXPECT_EQ(output.status, c.status) << c.args[0] << " " << c.args[2];
    EXPECT_EQ(output.err, c.err);
    EXPECT_EQ(output.out, "");
  }
  EXPECT_TRUE(Cards().empty());

  platform::Registry().DeleteValue("Software\\Zarnik\\Valdo\\Vocabulary", "Program");
  const Output noTrainer = TakeOver({"Haus", "--collection", "ENGL", "--lesson", "1"});
  EXPECT_EQ(noTrainer.status, kTakeOverRefused);
  EXPECT_EQ(noTrainer.err,
            "Problem: Auf diesem Rechner wurde kein korrekt installierter Valdo-Trainer "
            "entdeckt. Bitte installieren Sie die Trainersoftware ggf. neu.\n");
}

TEST(TakeOverArgumentsTest, WrongArgumentsAreNamed) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } kCases[] = {
      {{"--take-over", "Haus", "--lesson", "1"}, "--collection is missing"},
      {{"--take-over", "Haus", "--collection", "A"}, "--lesson is missing"},
      {{"--take-over", "Haus", "--collection", "A", "--lesson", "201"}, "--lesson takes 1 to 200"},
      {{"--take-over", "Haus", "--collection", "A", "--lesson", "1", "--row", "0"},
       "--row takes a number from 1"},
      {{"--take-over", "H\xFF", "--collection", "A", "--lesson", "1"},
       "the word is not valid UTF-8"},
      {{"--take-over", "Haus", "--collection", "A", "--lesson", "1", "--bogus", "x"},
       "unknown option --bogus"},
      {{"--take-over"}, "--take-over needs a value"},
  };
  for (const auto& c : kCases) EXPECT_EQ(ParseTakeOverArguments(c.args).error, c.error);
  EXPECT_TRUE(ParseTakeOverArguments({"--take-over", "--help"}).help);
}

}  // namespace
}  // namespace rure::cli
