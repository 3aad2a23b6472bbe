/*
 * Tests the message dialog and the exit notice through RecordingAnswer. RecordingAnswer records
 * each dialog shown (its class, caption and text) and answers it with a preset result. Its
 * beforeAnswer hook receives the live dialog, so a test can inspect it, send keys or clicks, and
 * set the result from what the dialog did. The fixture resets the shared form environment before
 * and after each test, since tests change its help callback, main window bounds and texts.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <fstream>
#include <vector>

#include "app/shell/texts/dialog_texts.h"
#include "app/shell/forms/form_environment.h"
#include "app/shell/forms/forms_test_support.h"
#include "app/shell/forms/meldung_dialog.h"
#include "app/shell/forms/save_hinweis_dialog.h"
#include "platform/test_scratch.h"

namespace rure::shell {
namespace {

using testing::RecordingAnswer;

class DialogsTest : public ::testing::Test {
 protected:
  // Forms() is global state shared by every dialog; resetting it on both sides keeps tests
  // independent of their order.
  void SetUp() override { Forms() = FormEnvironment(); }
  void TearDown() override { Forms() = FormEnvironment(); }
};

TEST_F(DialogsTest, MessageDialogShowsTextCaptionAndAnswers) {
  RecordingAnswer answer(kResultNo);
  // The result returned is the recorder's preset answer.
  EXPECT_EQ(Meldungsfenster("Ein Hinweis", "Hinweis", 1, true, false), kResultNo);
  ASSERT_EQ(answer.Shown().size(), 1u);
  EXPECT_EQ(answer.Shown()[0].className, "rure::shell::TMeldungDialog");
  EXPECT_EQ(answer.Shown()[0].caption, "Hinweis");
  EXPECT_EQ(answer.Shown()[0].text, "Ein Hinweis");
}

TEST_F(DialogsTest, MessageDialogKeys) {
  // J, Y, S and O say yes even when only OK is offered; N and Escape say no.
  struct Case {
    Qt::Key key;
    bool yesNo;
    int result;
  };
  const Case cases[] = {{Qt::Key_J, false, kResultYes}, {Qt::Key_Y, true, kResultYes},
                        {Qt::Key_S, true, kResultYes},  {Qt::Key_O, false, kResultYes},
                        {Qt::Key_N, true, kResultNo},   {Qt::Key_Escape, true, kResultNo}};
  for (const Case& c : cases) {
    RecordingAnswer answer;
    answer.beforeAnswer = [&](QDialog& dialog) {
      QTest::keyClick(&dialog, c.key);
      // The result is read back from the dialog after the key, so the test checks what the key
      // itself chose.
      answer.SetResult(dialog.result());
    };
    EXPECT_EQ(Meldungsfenster("Frage", "Hinweis", 1, true, c.yesNo), c.result) << c.key;
  }
}

TEST_F(DialogsTest, MessageDialogButtonsAndShape) {
  RecordingAnswer answer;
  answer.beforeAnswer = [&answer](QDialog& dialog) {
    auto& message = static_cast<TMeldungDialog&>(dialog);
    // Yes and No, worded in German; the text field is three lines high.
    EXPECT_EQ(message.buttonbox->LeftCaption(), "Ja");
    EXPECT_EQ(message.buttonbox->RightCaption(), "Nein");
    EXPECT_EQ(message.TextLabel()->height(), 3 * TMeldungDialog::kLineHeight);
    // The dialog is 80 pixels higher than its three text lines.
    EXPECT_EQ(message.height(), 3 * TMeldungDialog::kLineHeight + 80);
    // The bottom-right corner is cut off diagonally.
    const QRegion mask = message.mask();
    const int w = message.width();
    const int h = message.height();
    EXPECT_TRUE(mask.contains(QPoint(2, h - 2)));
    EXPECT_TRUE(mask.contains(QPoint(w - 2, 2)));
    // A point 3 pixels in from the bottom-right corner lies in the cut-off triangle, while points
    // near the other corners stay inside the mask.
    EXPECT_FALSE(mask.contains(QPoint(w - 3, h - 3)));
    // Clicking the left half of the bar says yes.
    QTest::mouseClick(message.buttonbox, Qt::LeftButton, {}, QPoint(20, 10));
    answer.SetResult(message.result());
  };
  // Passing 3 here gives the three-line text field checked above.
  EXPECT_EQ(Meldungsfenster("Weiter?", "Hinweis", 3, false, true), kResultYes);
  EXPECT_EQ(answer.Shown().size(), 1u);
}

TEST_F(DialogsTest, TheMessageDialogIsAsHighAsItsTextNeeds) {
  const auto languages = testing::TextsOfEveryLanguage();
  // Seven language tables are expected; an empty list means the source directory variable is not
  // set.
  ASSERT_EQ(languages.size(), 7u) << "QRD_SOURCE_DIR is not set";
  RecordingAnswer answer;
  answer.beforeAnswer = [](QDialog& dialog) {
    auto& message = static_cast<TMeldungDialog&>(dialog);
    QLabel* label = message.TextLabel();
    // Every line of the text shows whole, above the button bar.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()))
        << label->text().toStdString();
    // The label must end at least 23 pixels above the dialog's bottom edge.
    EXPECT_LE(label->geometry().bottom(), message.height() - 23);
    EXPECT_GE(label->height(), TMeldungDialog::kLineHeight);  // the line count is the least
  };
  for (const testing::LanguageTexts& language : languages) {
    // "The chosen selection does not match ...", shown with one line.
    for (int number : {30105, 30103}) {
      ASSERT_TRUE(language.texts.count(number)) << language.letter << " " << number;
      // Although asked for one line, the dialog must grow to fit these texts.
      Meldungsfenster(language.texts.at(number), "Hinweis", 1, true, false);
    }
  }
  // Seven languages times two texts gives 14 dialogs.
  EXPECT_EQ(answer.Shown().size(), 14u);
}

TEST_F(DialogsTest, LongTextsAreCutTo255Characters) {
  RecordingAnswer answer;
  // Both the text and the caption are cut to their first 255 characters.
  Meldungsfenster(std::string(300, 'a'), std::string(300, 'b'), 6, false, false);
  ASSERT_EQ(answer.Shown().size(), 1u);
  EXPECT_EQ(answer.Shown()[0].text, QString(255, QLatin1Char('a')));
  EXPECT_EQ(answer.Shown()[0].caption, QString(255, QLatin1Char('b')));
}

TEST_F(DialogsTest, DialogsCentreOnTheMainWindowOnceShown) {
  RecordingAnswer answer;
  QPoint place;
  QSize size;
  answer.beforeAnswer = [&](QDialog& dialog) {
    place = dialog.pos();
    size = dialog.size();
  };
  Meldungsfenster("Text", "Hinweis", 1, true, false);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Without main window bounds the dialog is centred on the primary screen; the halving is integer
  // division and rounds down.
  EXPECT_EQ(place, QPoint(screen.left() + (screen.width() - size.width()) / 2,
                          screen.top() + (screen.height() - size.height()) / 2));

  // With these bounds a 300-pixel-wide dialog would be placed at x = 100 + (600 - 300) / 2 = 250.
  Forms().mainWindowBounds = QRect(100, 50, 600, 435);
  Meldungsfenster("Text", "Hinweis", 1, true, false);
  EXPECT_EQ(place, QPoint(100 + (600 - size.width()) / 2, 50 + (435 - size.height()) / 2));
}

TEST_F(DialogsTest, TitleStripSpotsCloseAndCallHelp) {
  int topic = 0;
  Forms().showHelpTopic = [&topic](int shown) { topic = shown; };
  RecordingAnswer answer;
  answer.beforeAnswer = [&](QDialog& dialog) {
    auto& own = static_cast<TOwnFenster&>(dialog);
    // The help spot calls the help topic and leaves the dialog open; the close spot then hides it.
    QTest::mouseClick(&own, Qt::LeftButton, {}, own.HelpSpot().center());
    EXPECT_TRUE(own.isVisible());
    QTest::mouseClick(&own, Qt::LeftButton, {}, own.CloseSpot().center());
    EXPECT_FALSE(own.isVisible());
    answer.SetResult(own.result());
  };
  // Closing through the title strip rejects the dialog instead of answering yes or no.
  EXPECT_EQ(Meldungsfenster("Text", "Hinweis", 1, true, false), QDialog::Rejected);
  EXPECT_EQ(topic, 2000);
}

TEST_F(DialogsTest, F1OpensTheDialogsHelpTopicAndKeepsItOpen) {
  std::vector<int> topics;
  Forms().showHelpTopic = [&topics](int topic) { topics.push_back(topic); };
  RecordingAnswer answer(kExitNoticeCancel);
  answer.beforeAnswer = [&](QDialog& dialog) {
    // The focus lies on a button of the bar: the key reaches the dialog.
    QWidget* focus = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    QTest::keyClick(focus, Qt::Key_F1);
    EXPECT_TRUE(dialog.isVisible());
  };
  bool showAgain = true;
  // F1 calls the help topic exactly once and the dialog stays open; the preset cancel then answers
  // it.
  EXPECT_EQ(ShowExitNotice(showAgain), kExitNoticeCancel);
  EXPECT_EQ(topics, std::vector<int>{2000});
}

TEST_F(DialogsTest, ExitNoticeReportsItsChoiceAndCheckBox) {
  RecordingAnswer answer(kExitNoticeOk);
  answer.beforeAnswer = [](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Hinweis");
    auto* check = dialog.findChild<QCheckBox*>(QStringLiteral("EndCheck"));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), "Diesen Hinweis nicht mehr anzeigen");
    // Ticking the box makes showAgain come back false.
    check->setChecked(true);
  };
  bool showAgain = true;
  EXPECT_EQ(ShowExitNotice(showAgain), kExitNoticeOk);
  EXPECT_FALSE(showAgain);

  // The box is not ticked in this showing, so showAgain comes back true although it went in false.
  answer.beforeAnswer = [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); };
  answer.SetResult(kExitNoticeCancel);
  EXPECT_EQ(ShowExitNotice(showAgain), kExitNoticeCancel);
  EXPECT_TRUE(showAgain);
}

TEST_F(DialogsTest, ButtonBarFollowsTheDialogLanguage) {
  const std::filesystem::path dir = platform::testing::FreshTestDirectory();
  // An empty file for language F is written so that loading that language succeeds; the text table
  // itself holds no entries.
  std::ofstream(dir / "Valdo_F.glc") << "";
  DialogTexts texts(std::make_unique<testing::MemoryTextTable>(std::map<int, std::string>{}),
                    dir.string());
  ASSERT_TRUE(texts.LoadDialogLanguage("F"));
  // Forms().texts points at this local object, so nothing may use it after the test body; TearDown
  // resets it.
  Forms().texts = &texts;
  RecordingAnswer answer;
  answer.beforeAnswer = [](QDialog& dialog) {
    auto& message = static_cast<TMeldungDialog&>(dialog);
    EXPECT_EQ(message.buttonbox->LeftCaption(), "Oui");
    EXPECT_EQ(message.buttonbox->RightCaption(), "Non");
  };
  Meldungsfenster("Texte", "Note", 1, true, true);
  EXPECT_EQ(answer.Shown().size(), 1u);
}

}  // namespace
}  // namespace rure::shell
