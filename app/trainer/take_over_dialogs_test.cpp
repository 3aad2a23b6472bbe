/*
 * Drives the take-over dialogs against a collection fixture. Every modal dialog is answered by a
 * scripted function, and each dialog's class, caption and label text are recorded. The tests cover
 * the missing-trainer message, choosing a collection and adding a lesson until a card is written,
 * and a write-protected collection that keeps the choice dialog open and writes nothing.
 */
#include "app/trainer/take_over_dialogs.h"

#include <gtest/gtest.h>

#include <QTest>

#include "app/shell/forms/modal_dialogs.h"
#include "app/trainer/trainer_test_fixture.h"
#include "app/trainer/verschieben_dialog.h"

namespace rure::trainer {
namespace {

using TakeOverDialogsTest = testing::CollectionFixture;

// What the user saw: each modal dialog's class, caption and message text.
struct Seen {
  QString className, caption, text;
};

// Answers every modal dialog through `act`, recording it first.
class Answer {
 public:
  // Members are built in declaration order, so seen_ and act_ exist before scope_ installs the
  // hook that uses them. Because each dialog is recorded before it is acted on, a dialog opened
  // from inside another one is recorded after its parent.
  explicit Answer(std::function<int(QDialog&)> act)
      : act_(std::move(act)), scope_([this](QDialog& dialog) {
          Seen seen{dialog.metaObject()->className(), dialog.windowTitle(), {}};
          // Only dialogs with a child named "TextLabel" contribute text. Others leave it empty,
          // which is why the choice and name dialogs appear with empty text in the expected list.
          if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("TextLabel"))) {
            seen.text = label->text();
          }
          seen_.push_back(seen);
          return act_(dialog);
        }) {}
  std::vector<Seen> seen_;

 private:
  std::function<int(QDialog&)> act_;
  shell::ScopedModalAnswer scope_;
};

TakeOverSource Results() {
  TakeOverSource source;
  // One result line with fields separated by "|". The card's s2 checked later comes from its
  // second field.
  source.resultLines = {"gehen|to go, to walk|Verb"};
  source.selectedRow = 0;
  source.selectedWordType = 1;
  source.languageName1 = "Deutsch";
  source.languageName2 = "Englisch";
  return source;
}

// Searches every depth for an exact text and gives the first match, or null when there is none.
QTreeWidgetItem* Find(QTreeWidget* tree, const QString& text) {
  const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

TEST_F(TakeOverDialogsTest, WithoutTrainerOnlyTheProblemMessageShows) {
  // The empty folder stands for no trainer, so the command stops at the problem message, which any
  // answer closes.
  Answer answer([](QDialog&) { return 2; });
  TakeOverDialogs dialogs("");
  dialogs.Run(Results(), 1, nullptr, nullptr);
  ASSERT_EQ(answer.seen_.size(), 1u);
  EXPECT_EQ(answer.seen_[0].className, "rure::shell::TMeldungDialog");
  EXPECT_EQ(answer.seen_[0].caption, "Problem");
  EXPECT_TRUE(answer.seen_[0].text.contains("Valdo-Trainer")) << answer.seen_[0].text.toStdString();
}

TEST_F(TakeOverDialogsTest, ChoosingACollectionAndANewLessonWritesTheCard) {
  Answer answer([](QDialog& dialog) -> int {
    if (auto* choice = qobject_cast<TVerschiebenDialog*>(&dialog)) {
      QTreeWidget* tree = choice->VerschiebenBaum;
      QTreeWidgetItem* root = tree->topLevelItem(0);
      EXPECT_EQ(root->text(0), "Englisch");
      EXPECT_EQ(root->data(0, TVerschiebenDialog::kIconRole).toInt(), 1);
      EXPECT_TRUE(root->isExpanded());
      EXPECT_EQ(root->child(0)->text(0), "Abend") << "groups are sorted";
      EXPECT_EQ(root->child(1)->child(0)->text(0), "Alt") << "collections are sorted";
      EXPECT_EQ(choice->ObenLabel->text().left(21), "Wählen Sie zuerst die");

      tree->setCurrentItem(Find(tree, "Schule"));
      EXPECT_EQ(choice->LektionenBox->count(), 0) << "a group lists no lessons";
      tree->setCurrentItem(Find(tree, "Englisch 1"));
      EXPECT_EQ(choice->LektionenBox->count(), 2);
      EXPECT_EQ(choice->LektionenBox->currentRow(), 0);
      // Clicking Neu opens the lesson name dialog modally, and the same Answer handles it below.
      // Once it returns, the new lesson is listed third and is current.
      QTest::mouseClick(choice->NeuButton, Qt::LeftButton);
      EXPECT_EQ(choice->LektionenBox->count(), 3);
      EXPECT_EQ(choice->LektionenBox->currentItem()->text(), "Zoll");
      choice->OkButtonClick();
      return dialog.result();
    }
    if (auto* name = qobject_cast<TLekNameDialog*>(&dialog)) {
      // A name of blanks only is refused with a message and the dialog stays open, which yields
      // the third recorded dialog.
      name->NameEdit->setText("  ");
      QTest::keyClick(name->NameEdit, Qt::Key_Return);  // refused: the dialog stays
      EXPECT_FALSE(name->result() == QDialog::Accepted);
      name->NameEdit->setText("Zoll");
      QTest::keyClick(name->NameEdit, Qt::Key_Return);
      return name->result();
    }
    return 2;  // message dialogs
  });
  TakeOverDialogs dialogs(folder_);
  dialogs.Run(Results(), 1, nullptr, nullptr);

  std::vector<std::string> shown;
  for (const Seen& seen : answer.seen_) {
    shown.push_back((seen.className + ":" + seen.text).toStdString());
  }
  // The message is recorded last, while the name dialog is still open, after the choice and name
  // dialogs.
  EXPECT_EQ(shown, (std::vector<std::string>{"rure::trainer::TVerschiebenDialog:",
                                         "rure::trainer::TLekNameDialog:",
                                         "rure::shell::TMeldungDialog:"
                                         "Bitte geben Sie einen Lektionsnamen ein."}));
  std::vector<collection::Card> cards;
  ASSERT_EQ(collection::ReadCards(folder_, "ENGL", 3, cards), "");
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].s2, "to go, to walk");
  // The new lesson was saved as number 3 in the lesson table, whose name is the table name with
  // "L".
  EXPECT_EQ(LoadLessons(folder_, "ENGLL")[3].name, "Zoll");
}

TEST_F(TakeOverDialogsTest, AWriteProtectedCollectionKeepsTheDialogOpen) {
  CollectionHeader header = ReadCollectionHeader(folder_ + "ENGL.lvh");
  // Owner 2 with the flag set makes WriteProtected true, since the program writes as user 0.
  header.Bytes()[56] = 2;
  header.Bytes()[60] = 1;
  ASSERT_EQ(WriteCollectionHeader(folder_ + "ENGL.lvh", header), "");
  Answer answer([](QDialog& dialog) -> int {
    if (auto* choice = qobject_cast<TVerschiebenDialog*>(&dialog)) {
      choice->VerschiebenBaum->setCurrentItem(Find(choice->VerschiebenBaum, "Englisch 1"));
      // OK on a protected collection shows the protection info dialog and does not close the
      // choice dialog.
      choice->OkButtonClick();
      EXPECT_NE(choice->result(), QDialog::Accepted) << "the choice dialog stays open";
      // A group is not a collection, so OK now brings the message asking for one; the test then
      // rejects the dialog.
      choice->VerschiebenBaum->setCurrentItem(Find(choice->VerschiebenBaum, "Schule"));
      choice->OkButtonClick();
      return QDialog::Rejected;
    }
    if (auto* info = qobject_cast<TSchreibschutzInfoDialog*>(&dialog)) {
      EXPECT_EQ(info->Ueberschrift->text(), "Diese Sammlung ist schreibgeschützt!");
      EXPECT_FALSE(info->NichtMehr->isVisibleTo(info));
    }
    return 2;
  });
  const auto before = FolderContents();
  TakeOverDialogs dialogs(folder_);
  dialogs.Run(Results(), 1, nullptr, nullptr);
  ASSERT_EQ(answer.seen_.size(), 3u);
  EXPECT_EQ(answer.seen_[1].className, "rure::trainer::TSchreibschutzInfoDialog");
  EXPECT_EQ(answer.seen_[2].text,
            "Bitte wählen Sie eine Vokabelsammlung aus, in die die markierten Vokabeln kopiert "
            "werden sollen.");
  // Unchanged folder contents show that nothing was written.
  EXPECT_EQ(FolderContents(), before);
}

}  // namespace
}  // namespace rure::trainer
