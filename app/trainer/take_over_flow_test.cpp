/*
 * Tests the take-over command against the fixture's trainer folder. A recording set of ports
 * collects notices and counts dialog runs and focus moves. Each test scripts the dialog's answer
 * as a lambda that drives the CollectionChoice the command hands in. The tests cover result-line
 * splitting, the root icon chosen from a dictionary file name, the refusals that come before any
 * dialog, and the remembered lack of collections. They also cover a new lesson receiving the card,
 * cancel discarding added lessons, the confirm checks and table refusals shown as notices.
 */
#include "app/trainer/take_over_flow.h"

#include <gtest/gtest.h>

#include "app/trainer/trainer_test_fixture.h"

namespace rure::trainer {
namespace {

using TakeOverFlowTest = testing::CollectionFixture;

// Ports that record the notices and answer the choice dialog with `answer`.
struct RecordingPorts {
  std::vector<Notice> notices;
  int dialogs = 0;
  int focusMoves = 0;
  // Left unset, the dialog answers false, as a cancel would, so the command stops after the
  // dialog.
  std::function<bool(const std::vector<CollectionGroup>&, CollectionChoice&)> answer;

  TakeOverPorts Ports() {
    TakeOverPorts ports;
    // The lambdas capture this, so the recorder must outlive every Run that uses its ports.
    ports.notice = [this](const Notice& notice) { notices.push_back(notice); };
    ports.choose = [this](const std::vector<CollectionGroup>& groups, CollectionChoice& choice) {
      ++dialogs;
      // Calls Shown before the scripted answer, as TVerschiebenDialog::Prepare does before the
      // user can act.
      choice.Shown();
      return answer ? answer(groups, choice) : false;
    };
    ports.focusSearchField = [this] { ++focusMoves; };
    return ports;
  }
};

TakeOverSource EnglishResults(int selectedRow = 0) {
  TakeOverSource source;
  source.resultLines = {"gehen | to go, to walk | Verb", "Haus|house|Substantiv"};
  source.selectedRow = selectedRow;
  source.selectedWordType = 0x101;  // only the low byte is the word type
  source.languageName1 = "Deutsch";
  source.languageName2 = "Englisch";
  return source;
}

TEST(SplitResultLineTest, ColumnsFollowTheSearchDirection) {
  std::string s1, s2;
  SplitResultLine(" gehen | to go, to walk | Verb", 1, s1, s2);
  EXPECT_EQ(s1, "gehen");
  EXPECT_EQ(s2, "to go, to walk");
  SplitResultLine("house|Haus; Gebäude|Substantiv", 2, s1, s2);
  EXPECT_EQ(s1, "Haus; Gebäude");
  EXPECT_EQ(s2, "house");
  // A line without any bar gives the whole trimmed line to s1 and leaves s2 empty.
  SplitResultLine("nur links", 1, s1, s2);
  EXPECT_EQ(s1, "nur links");
  EXPECT_EQ(s2, "");
}

TEST(RootIconTest, FollowsTheDictionarysFileName) {
  struct Case {
    const char* file;
    bool tabbed;
    int icon;
  };
  // An unknown name such as nl.dbf and the empty name both get icon 20, as does the tabbed name E;
  // XE.DBF maps differently only in the tabbed case.
  for (const Case& c : {Case{"englisch.dbf", false, 1}, Case{"DEUTSCH.DBF", false, 0},
                        Case{"franz.dbf", false, 3}, Case{"italien.dbf", false, 4},
                        Case{"spanisch.dbf", false, 5}, Case{"latein.dbf", false, 6},
                        Case{"vokabel.dbf", false, 11}, Case{"nl.dbf", false, 20},
                        Case{"", false, 20}, Case{"XE.DBF", true, 1}, Case{"E", true, 20}}) {
    EXPECT_EQ(RootIcon(c.file, c.tabbed), c.icon) << c.file << (c.tabbed ? " tabbed" : "");
  }
}

TEST_F(TakeOverFlowTest, RefusalsBeforeTheDialog) {
  RecordingPorts recorder;
  // An empty folder stops Run at once, so the only notice is the problem-captioned one.
  TakeOverCommand noTrainer("");
  noTrainer.Run(EnglishResults(), recorder.Ports());
  EXPECT_EQ(recorder.notices,
            (std::vector<Notice>{{kTextNoTrainer, 3, true, false, /*problem=*/true}}));

  TakeOverCommand command(folder_);
  recorder.notices.clear();
  TakeOverSource empty = EnglishResults();
  empty.resultLines.clear();
  command.Run(empty, recorder.Ports());
  // Row -1 with a filled list fails the selection check; only the empty list before it moves the
  // focus.
  command.Run(EnglishResults(/*selectedRow=*/-1), recorder.Ports());
  EXPECT_EQ(recorder.notices,
            (std::vector<Notice>{{kTextNoResults, 2}, {kTextNoSelection, 2}}));
  EXPECT_EQ(recorder.focusMoves, 1) << "an empty list sends the focus back to the search field";
  EXPECT_EQ(recorder.dialogs, 0);
}

TEST_F(TakeOverFlowTest, ALanguageWithoutCollectionsIsNotSearchedAgain) {
  RecordingPorts recorder;
  TakeOverCommand command(folder_);
  TakeOverSource latin = EnglishResults();
  latin.languageName2 = "Latein";
  // The fixture has no Latein collection, so the read yields no groups and the command marks
  // collections unavailable.
  command.Run(latin, recorder.Ports());
  EXPECT_FALSE(command.CollectionsAvailable());
  // The new Latin collection is not found: the second run refuses from the stored flag without
  // reading the folder again.
  ASSERT_EQ(collection::CreateCollection(folder_, {"LAT", "Latein", "Schule", "Latein"}), "");
  command.Run(latin, recorder.Ports());
  const Notice noCollection{kTextNoCollection, 2, true, /*twoButtons=*/true};
  EXPECT_EQ(recorder.notices, (std::vector<Notice>{noCollection, noCollection}));
  EXPECT_EQ(recorder.dialogs, 0);
}

TEST_F(TakeOverFlowTest, ANewLessonChosenInTheDialogReceivesTheCard) {
  RecordingPorts recorder;
  // The fixture has two Englisch groups, and ENGL has two lessons. The taken check ignores the
  // surrounding spaces of " Essen " but respects letter case, so essen gets the next number, 3.
  recorder.answer = [](const std::vector<CollectionGroup>& groups, CollectionChoice& choice) {
    EXPECT_EQ(groups.size(), 2u);
    choice.SelectCollection("ENGL");
    EXPECT_EQ(choice.ListedLessons().size(), 2u);
    EXPECT_EQ(choice.LessonNameRefusal("  "), (Notice{kTextLessonNameEmpty, 1}));
    EXPECT_EQ(choice.LessonNameRefusal(" Essen "), (Notice{kTextLessonNameTaken, 2}));
    EXPECT_EQ(choice.LessonNameRefusal("essen"), std::nullopt) << "letter case makes a new name";
    const int number = choice.AddLesson("essen");
    EXPECT_EQ(number, 3);
    return !choice.Confirm(number).has_value();
  };
  TakeOverCommand command(folder_);
  TakeOverSource source = EnglishResults(1);
  // With direction 2, the line house|Haus puts Haus into s1.
  source.searchDirection = 2;
  source.resultLines[1] = "house|Haus|Substantiv";
  command.Run(source, recorder.Ports());
  EXPECT_TRUE(recorder.notices.empty());
  EXPECT_TRUE(command.TreeFilled());

  std::vector<collection::Card> cards;
  ASSERT_EQ(collection::ReadCards(folder_, "ENGL", 3, cards), "");
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].s1, "Haus") << "searching from language 2, the right column is language 1";
  EXPECT_EQ(cards[0].s2, "house");
  EXPECT_EQ(cards[0].wordType, 1);
  const LessonSlots lessons = LoadLessons(folder_, "ENGLL");
  EXPECT_EQ(lessons[3].name, "essen");
  EXPECT_EQ(lessons[3].boxes[0], 1);
}

TEST_F(TakeOverFlowTest, CancelForgetsTheLessonsAddedInTheDialog) {
  RecordingPorts recorder;
  recorder.answer = [](const std::vector<CollectionGroup>&, CollectionChoice& choice) {
    choice.SelectCollection("ENGL");
    choice.AddLesson("Neu");
    return false;
  };
  // FolderContents snapshots every file, so equality shows that cancel wrote nothing, not even the
  // lesson added in the dialog.
  const auto before = FolderContents();
  TakeOverCommand command(folder_);
  command.Run(EnglishResults(), recorder.Ports());
  EXPECT_EQ(FolderContents(), before);

  recorder.answer = [](const std::vector<CollectionGroup>&, CollectionChoice& choice) {
    EXPECT_EQ(choice.SelectedCollection(), "ENGL") << "the selection stays";
    EXPECT_EQ(choice.ListedLessons().size(), 2u) << "the added lesson is gone";
    EXPECT_FALSE(choice.LessonsAdded());
    return false;
  };
  command.Run(EnglishResults(), recorder.Ports());
  EXPECT_EQ(recorder.dialogs, 2);
}

TEST_F(TakeOverFlowTest, TheDialogsButtonChecks) {
  CollectionChoice choice(folder_);
  EXPECT_EQ(choice.Confirm(0), (Notice{kTextChooseLesson, 2})) << "no collection selected";
  choice.SelectCollection("ENGL");
  EXPECT_EQ(choice.Confirm(0), (Notice{kTextChooseLesson, 2})) << "no lesson selected";
  EXPECT_EQ(choice.Confirm(2), std::nullopt);
  EXPECT_EQ(choice.ChosenLesson(), 2);
  EXPECT_EQ(choice.NewLessonRefusal(), std::nullopt);

  CollectionHeader header = ReadCollectionHeader(folder_ + "ENGL.lvh");
  // Bytes 60 and 56 are set directly, and the lesson count is raised to kMaxLessons. Confirm then
  // refuses with a default Notice and clears the chosen lesson, and NewLessonRefusal reports a
  // full lesson list.
  header.Bytes()[60] = 1;
  header.Bytes()[56] = 7;
  header.SetLessonCount(kMaxLessons);
  ASSERT_EQ(WriteCollectionHeader(folder_ + "ENGL.lvh", header), "");
  choice.SelectCollection("ENGL");
  EXPECT_EQ(choice.Confirm(2), Notice{}) << "a write-protected collection cannot be chosen";
  EXPECT_EQ(choice.ChosenLesson(), 0);
  EXPECT_EQ(choice.NewLessonRefusal(), (Notice{kTextLessonsFull, 2, /*centred=*/false}));
  choice.SelectCollection("");
  EXPECT_TRUE(choice.ListedLessons().empty()) << "a group or the root lists no lessons";
}

TEST_F(TakeOverFlowTest, TableRefusalsAreShownAsNotices) {
  CollectionHeader header = ReadCollectionHeader(folder_ + "ENGL.lvh");
  // A negative next card number makes WriteTakeOver answer kOldFormat, which the command shows as
  // a notice after the dialog.
  header.SetNextCardNumber(-3);
  ASSERT_EQ(WriteCollectionHeader(folder_ + "ENGL.lvh", header), "");
  RecordingPorts recorder;
  recorder.answer = [](const std::vector<CollectionGroup>&, CollectionChoice& choice) {
    choice.SelectCollection("ENGL");
    return !choice.Confirm(1).has_value();
  };
  TakeOverCommand command(folder_);
  command.Run(EnglishResults(), recorder.Ports());
  EXPECT_EQ(recorder.notices, (std::vector<Notice>{{kTextOldFormat, 3}}));
}

}  // namespace
}  // namespace rure::trainer
