/*
 * Tests the tabbed controls on their own, on a plain host widget for a German speaker with three
 * installed languages. The fixture's callbacks write what they are asked into `log_`, and `side_`
 * follows side changes so `headerCaption` can answer the way the host would. `Cards()` sums up the
 * state of the five cards as a string. The tests check the captions, tab clicks, search-side
 * switches, the geometry of the layout, and button faces taken from bitmap-list files that are
 * written during the test. The host is shown only after layout and tab setup, because the checks
 * read `isVisible()`, which is false while the host is hidden.
 */
#include "app/shell/forms/wbuch_dialog_tabbed.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFrame>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "app/toolkit/bitmap_list_file.h"

namespace rure::shell {
namespace {

// The six language names for indices 1 to 6, held at positions 0 to 5, as single-byte Windows-1252
// text, which is what the constructor takes.
const std::array<std::string, 6> kNames = {"Deutsch",     "Englisch", "Franz\xF6sisch",
                                           "Italienisch", "Spanisch", "Latein"};

// Three installed languages (English, Italian, Latin) for a German speaker;
// the callbacks write down what the controls asked for.
class TabbedControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    languages_.mother = MotherLanguageFor('D');
    languages_.list.entries = {"Englisch|Deutsch|Englisch", "Italienisch|Deutsch|Italienisch",
                               "Latein|Deutsch|Latein"};
    // Each entry maps to a language number, and the names come from `kNames` one position lower: 2
    // gives Englisch, 4 gives Italienisch, 6 gives Latein. `selected` counts entries from 1, so 1
    // means English.
    languages_.languageIndex = {2, 4, 6};
    languages_.selected = 1;
    TabbedLayoutActions actions;
    actions.openDictionary = [this](int index) { log_.push_back("open " + std::to_string(index)); };
    actions.searchSideChanged = [this](int side) {
      side_ = side;
      log_.push_back("side " + std::to_string(side));
    };
    // On side 1, column 1 shows the mother language; side 2 swaps the two columns.
    actions.headerCaption = [this](int column) {
      return std::string(column == 1 ? (side_ == 1 ? "Deutsch" : "Englisch")
                                     : (side_ == 1 ? "Englisch" : "Deutsch"));
    };
    actions.startLookup = [this] { log_.push_back("lookup"); };
    host_.resize(800, 500);
    shared_.Rahmen = new QFrame(&host_);
    shared_.Trefferlabel = new QLabel(&host_);
    shared_.FilterLabel = new QLabel(&host_);
    shared_.Eintrag1Label = new QLabel(&host_);
    shared_.Eintrag2Label = new QLabel(&host_);
    // The host is the parent, so the host deletes the controls; the fixture never deletes them
    // itself.
    controls_ = new TWBuchTabbedControls(&host_, shared_, languages_, actions);
    controls_->SetLanguageNames(kNames);
    controls_->SetSoundHintPattern("Sprachausgabe &#");
    controls_->LayoutTabbed(QSize(800, 500), 4, 4, 4);
    controls_->SetupLanguageTabs();
    host_.show();
  }

  // Which cards show their tab (T), their picture and name (A) or nothing (-).
  std::string Cards() const {
    std::string cards;
    for (int k = 0; k < TWBuchTabbedControls::kForeignCards; ++k) {
      const bool tab = controls_->FremdspracheTab[k]->isVisible();
      const bool active = controls_->FremdspracheImage[k]->isVisible() &&
                          controls_->FremdspracheAktivLabel[k]->isVisible();
      // Takes one character per card. With English selected, card 0 shows its picture and name
      // (A), cards 1 and 2 show tabs (T) and the two unused cards show nothing (-), giving
      // "ATT--". '?' stands for a mixed state that no test expects.
      cards += tab && !active ? 'T' : active && !tab ? 'A' : tab || active ? '?' : '-';
    }
    return cards;
  }

  QWidget host_;
  TabbedSharedControls shared_;
  LanguageDictionaries languages_;
  TWBuchTabbedControls* controls_ = nullptr;  // owned by the host
  std::vector<std::string> log_;
  int side_ = 1;
};

TEST_F(TabbedControlsTest, CardsShowTheSelectedLanguageAndTabsForTheOthers) {
  EXPECT_EQ(Cards(), "ATT--");
  EXPECT_EQ(controls_->MutterspracheLabel->text(), "Deutsch");
  EXPECT_EQ(controls_->Suchsprache1Button->text(), "Deutsch");
  EXPECT_EQ(controls_->Suchsprache2Button->text(), "Englisch");
  EXPECT_EQ(controls_->FremdspracheTab[1]->text(), "Italienisch");
  EXPECT_EQ(controls_->FremdspracheTab[2]->text(), "Latein");
  // The title of the foreign-language area starts where the selected card's picture starts.
  EXPECT_EQ(controls_->FremdspracheTitelLabel->x(), controls_->FremdspracheImage[0]->x());
}

TEST_F(TabbedControlsTest, TabClickOpensThatLanguageAndLooksUpAgain) {
  // Clicks the tab of the third card, Latin. `openDictionary` gets 2, an index counted from 0,
  // while `selected` becomes 3, counted from 1.
  QTest::mouseClick(controls_->FremdspracheTab[2], Qt::LeftButton);
  EXPECT_EQ(languages_.selected, 3);
  EXPECT_EQ(Cards(), "TTA--");
  EXPECT_EQ(controls_->Suchsprache2Button->text(), "Latein");
  EXPECT_EQ(controls_->FremdspracheTitelLabel->x(), controls_->FremdspracheImage[2]->x());
  // Switched twice: the side is as before and the text was looked up once,
  // on that side.
  EXPECT_EQ(log_, (std::vector<std::string>{"open 2", "side 2", "side 1", "lookup"}));
  EXPECT_EQ(controls_->SearchSide(), 1);

  log_.clear();
  // Tag 9 is outside the three entries. It opens index 1, and `selected` becomes 2.
  controls_->FremdspracheTabClick(9);  // outside the list: counts as the second language
  EXPECT_EQ(languages_.selected, 2);
  EXPECT_EQ(Cards(), "TAT--");
  EXPECT_EQ(log_.front(), "open 1");
}

TEST_F(TabbedControlsTest, SearchLanguageButtonsSwitchTheSideOnlyToTheOtherLanguage) {
  EXPECT_TRUE(controls_->Suchsprache1Button->isChecked());
  // Clicking the button of the side already in use calls no callback and leaves the button
  // pressed.
  QTest::mouseClick(controls_->Suchsprache1Button, Qt::LeftButton);  // already the side
  EXPECT_TRUE(log_.empty());
  EXPECT_TRUE(controls_->Suchsprache1Button->isChecked());

  QTest::mouseClick(controls_->Suchsprache2Button, Qt::LeftButton);
  EXPECT_EQ(controls_->SearchSide(), 2);
  // One switch logs the side change and then exactly one lookup.
  EXPECT_EQ(log_, (std::vector<std::string>{"side 2", "lookup"}));
  EXPECT_TRUE(controls_->Suchsprache2Button->isChecked());
  EXPECT_FALSE(controls_->Suchsprache1Button->isChecked());
  // The sound buttons speak the column beside them.
  EXPECT_EQ(controls_->Sound1MMButton->property("tag").toInt(), 2);
  EXPECT_EQ(controls_->Sound2MMButton->property("tag").toInt(), 1);
  EXPECT_EQ(controls_->Sound1MMButton->toolTip(), "Sprachausgabe Englisch");
  EXPECT_EQ(controls_->Sound2MMButton->toolTip(), "Sprachausgabe Deutsch");

  QTest::mouseClick(controls_->Suchsprache1Button, Qt::LeftButton);
  EXPECT_EQ(controls_->SearchSide(), 1);
  EXPECT_EQ(controls_->Sound1MMButton->property("tag").toInt(), 1);
  EXPECT_EQ(controls_->Sound1MMButton->toolTip(), "Sprachausgabe Deutsch");
}

TEST_F(TabbedControlsTest, LayoutKeepsTheMinimumAndPlacesTheListButtonsRightOfTheList) {
  // 300×200 is below the minimum, so the pass works with 731×450. The background then starts at x
  // = 10, is 731 − 4 − 4 − 12 = 711 pixels wide, and ends at y = 450 − 4 − 6 = 440.
  controls_->LayoutTabbed(QSize(300, 200), 4, 4, 4);  // laid out as the minimum
  const QRect background = controls_->HintergrundShape->geometry();
  EXPECT_EQ(background.left(), 10);
  EXPECT_EQ(background.width(), 731 - 4 - 4 - 12);
  EXPECT_EQ(background.bottom() + 1, 450 - 4 - 6);
  EXPECT_GT(background.top(), controls_->FremdspracheTab[0]->geometry().bottom());

  // The host's list frame, moved into the background's coordinates.
  const QRect list = shared_.Rahmen->geometry().translated(-background.topLeft());
  EXPECT_EQ(list.bottom() + 1, background.height() - 75);
  EXPECT_EQ(controls_->UmkehrsucheMMButton->y(), list.top());
  EXPECT_GT(controls_->UmkehrsucheMMButton->x(), list.right());
  // The filter button sits 3 pixels below the reverse-search button and lines up with it.
  EXPECT_EQ(controls_->FilterMMButton->y(),
            controls_->UmkehrsucheMMButton->geometry().bottom() + 3);
  EXPECT_LE(controls_->UmkehrsucheMMButton->geometry().right(), background.width());
  // The entry labels sit in one row under the list, inside the background.
  EXPECT_EQ(shared_.Eintrag1Label->y(), shared_.Eintrag2Label->y());
  EXPECT_EQ(shared_.Eintrag1Label->y(), controls_->Sound1MMButton->y() + background.top());
  EXPECT_GT(shared_.Eintrag1Label->y(), shared_.Rahmen->geometry().bottom());
  EXPECT_LE(shared_.Eintrag2Label->geometry().bottom(), background.bottom());
  EXPECT_GT(shared_.Eintrag2Label->x(), controls_->Sound2MMButton->x() + background.left());
  // Foreign card 1 is five pixels right of the mother card and six lower.
  EXPECT_EQ(controls_->FremdspracheTab[0]->x(), controls_->MutterspracheImage->x() + 100 + 5);
  EXPECT_EQ(controls_->FremdspracheImage[0]->y(), controls_->MutterspracheImage->y() + 6);
  // The search-language button's position inside the background, plus the background's left edge,
  // gives the same x as the second tab in host coordinates.
  EXPECT_EQ(controls_->Suchsprache1Button->x() + background.left(),
            controls_->FremdspracheTab[1]->x());
  EXPECT_LT(controls_->SuchEditNeuBorderShape->geometry().right(),
            controls_->Suchsprache1Button->x());
}

// A bitmap-list file of `count` plain pictures; picture i is filled with the
// red value 10 * i so a face tells which picture it is.
std::string WriteNumberedSet(const QString& path, int count) {
  std::vector<std::string> pieces;
  for (int i = 0; i < count; ++i) {
    QPixmap picture(8, 8);
    picture.fill(QColor(10 * i, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    pieces.emplace_back(png.constData(), static_cast<size_t>(png.size()));
  }
  std::ofstream(path.toStdString(), std::ios::binary) << toolkit::WriteBitmapList(pieces);
  return path.toStdString();
}

// The picture number a button shows in `mode`, -1 for none.
int FaceOf(const QPushButton* button, QIcon::Mode mode) {
  // Returns -1 when the button has no icon. Otherwise it reads the red value of the corner pixel
  // and divides it by 10; a red of 70, for example, gives picture 7.
  if (button->icon().isNull()) return -1;
  return button->icon().pixmap(QSize(8, 8), mode).toImage().pixelColor(0, 0).red() / 10;
}

// Writes three sets: 15 button pictures, 3 tab pictures and 6 search-button pictures. The first
// directory passed does not exist, so the files have to be found in the second one.
TEST_F(TabbedControlsTest, FacesComeFromThePictureSets) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string directory = folder.path().toStdString() + "/";
  WriteNumberedSet(folder.filePath(kButtonsSetFile), 15);
  WriteNumberedSet(folder.filePath(kTabSetFile), 3);
  WriteNumberedSet(folder.filePath(kSearchSetFile), 6);
  controls_->SetBitmapSets(LoadTabbedBitmapSets({directory + "missing/", directory}));

  // The filter toggle: pictures 3, 4, 5 without a filter, 6, 7, 8 with one.
  EXPECT_EQ(FaceOf(controls_->FilterMMButton, QIcon::Normal), 3);
  EXPECT_EQ(FaceOf(controls_->FilterMMButton, QIcon::Active), 4);
  EXPECT_EQ(FaceOf(controls_->FilterMMButton, QIcon::Selected), 5);
  controls_->ShowFilterToggle(true);
  EXPECT_TRUE(controls_->FilterMMButton->isChecked());
  EXPECT_EQ(FaceOf(controls_->FilterMMButton, QIcon::Normal), 6);
  EXPECT_EQ(FaceOf(controls_->FilterMMButton, QIcon::Active), 7);
  EXPECT_EQ(FaceOf(controls_->FilterMMButton, QIcon::Selected), 8);
  controls_->ShowFilterToggle(false);
  EXPECT_EQ(FaceOf(controls_->FilterMMButton, QIcon::Normal), 3);

  EXPECT_EQ(FaceOf(controls_->UmkehrsucheMMButton, QIcon::Normal), 0);
  EXPECT_EQ(FaceOf(controls_->UebernahmeMMButton, QIcon::Normal), 9);
  EXPECT_EQ(FaceOf(controls_->Sound2MMButton, QIcon::Active), 13);
  // The tab set provides the tabs' selected face, which here is picture 2.
  EXPECT_EQ(FaceOf(controls_->FremdspracheTab[1], QIcon::Selected), 2);
  // The search language shows the pressed faces, the other one the normal.
  EXPECT_EQ(FaceOf(controls_->Suchsprache1Button, QIcon::Normal), 3);
  // The pressed search-language button shows picture 3 and the other one picture 0. After the
  // click the two pictures change places.
  EXPECT_EQ(FaceOf(controls_->Suchsprache2Button, QIcon::Normal), 0);
  QTest::mouseClick(controls_->Suchsprache2Button, Qt::LeftButton);
  EXPECT_EQ(FaceOf(controls_->Suchsprache1Button, QIcon::Normal), 0);
  EXPECT_EQ(FaceOf(controls_->Suchsprache2Button, QIcon::Normal), 3);
}

TEST_F(TabbedControlsTest, MissingShortOrDamagedSetsLeaveTheDrawnFaces) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string directory = folder.path().toStdString() + "/";
  // Seven button pictures cover the filter's faces without a filter (3 to 5), but not its faces
  // with one (6 to 8) or the take-over button's face (9).
  WriteNumberedSet(folder.filePath(kButtonsSetFile), 7);  // stops inside the filter's faces
  // A file holding only these few bytes loads as an empty set, so the search-language buttons get
  // no pictures. No tab file is written at all.
  std::ofstream(folder.filePath(kSearchSetFile).toStdString(), std::ios::binary) << "BML1\x02";
  EXPECT_TRUE(LoadBitmapSet(directory + kSearchSetFile).empty());
  controls_->SetBitmapSets(LoadTabbedBitmapSets({directory}));

  EXPECT_EQ(FaceOf(controls_->FilterMMButton, QIcon::Normal), 3);
  controls_->ShowFilterToggle(true);
  // When the set lacks a face, the button ends up with no icon at all, rather than keeping the old
  // face, and shows the drawn face instead.
  EXPECT_EQ(FaceOf(controls_->FilterMMButton, QIcon::Normal), -1);
  EXPECT_EQ(FaceOf(controls_->UebernahmeMMButton, QIcon::Normal), -1);
  EXPECT_EQ(FaceOf(controls_->FremdspracheTab[1], QIcon::Normal), -1);
  EXPECT_EQ(FaceOf(controls_->Suchsprache1Button, QIcon::Normal), -1);
  // Without pictures, the search-language button keeps its text caption.
  EXPECT_EQ(controls_->Suchsprache1Button->text(), "Deutsch");
}

}  // namespace
}  // namespace rure::shell
