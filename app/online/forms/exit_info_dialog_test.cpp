/*
 * Tests the exit info window end to end. Pictures are real JPEGs written into a fresh Data folder.
 * The tests cover sizing, tolerant parsing of the area list, and clicks whose opened URLs a
 * catcher collects. They also cover the position arithmetic, closing by key in a modal run driven
 * by ScopedModalAnswer, and which targets InfoTargetUrl accepts or refuses.
 */
#include "app/online/forms/exit_info_dialog.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <filesystem>

#include "app/online/forms/info_targets.h"
#include "app/online/forms/url_catcher.h"
#include "app/shell/forms/form_environment.h"
#include "app/shell/forms/modal_dialogs.h"
#include "platform/test_scratch.h"

namespace rure::online {
namespace {

namespace fs = std::filesystem;
using platform::testing::WriteFile;

class ExitInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = platform::testing::FreshTestDirectory() / "Data";
    fs::create_directories(data_);
  }
  // mainWindowBounds is shared through shell::Forms(), and one test sets it, so it is cleared here
  // to let later tests centre on the screen again.
  void TearDown() override { shell::Forms().mainWindowBounds.reset(); }
  void Picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 160));
    ASSERT_TRUE(image.save(QString::fromStdString(Path("INFO_W.JPG")), "JPEG"));
  }
  std::string Path(const char* name) const { return (data_ / name).string(); }
  void Prepare(TExitInfoDialog& dialog) {
    dialog.Prepare(Path("INFO_W.JPG"), Path("INFO_W.DAT"), data_.string());
  }
  fs::path data_;
};

TEST_F(ExitInfoTest, TheWindowFitsThePicture) {
  Picture(200, 100);
  TExitInfoDialog dialog;
  Prepare(dialog);
  // 200 + 39 by 100 + 78; the picture sits 2 pixels inside the frame at (16, 32), and the frame is
  // 4 pixels larger than the picture.
  EXPECT_EQ(dialog.size(), QSize(239, 178));
  EXPECT_EQ(dialog.Image1->geometry(), QRect(18, 34, 200, 100));
  EXPECT_EQ(dialog.Bevel1->geometry(), QRect(16, 32, 204, 104));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Valdo"));
  EXPECT_EQ(dialog.buttonbox->RightCaption(), QStringLiteral("OK"));
  for (TInfoArea* area : dialog.Labels) EXPECT_TRUE(area->isHidden());  // no INFO_W.DAT
}

TEST_F(ExitInfoTest, AMissingOrBrokenPictureLeavesTheEmptyWindow) {
  TExitInfoDialog missing;
  Prepare(missing);
  // A missing file and a file that is not a JPEG both leave an empty picture, so only the extras
  // remain.
  EXPECT_EQ(missing.size(), QSize(39, 78));
  WriteFile(data_ / "INFO_W.JPG", "kein JPEG");
  TExitInfoDialog broken;
  Prepare(broken);
  EXPECT_EQ(broken.size(), QSize(39, 78));
}

TEST_F(ExitInfoTest, AreasFromTheFile) {
  Picture(300, 200);
  // These lines cover CRLF endings, an empty target, too few fields, and spaces around fields.
  // They also cover text where a number belongs and commas kept inside the target. Of the seven
  // usable lines, only the first six fill an area.
  WriteFile(data_ / "INFO_W.DAT",
            "10,20,100,30,info.htm\r\n"
            "1,2,3,4,\n"                    // empty target: skipped
            "nur,drei,Kommas\n"             // skipped
            "10, 20 ,100,30, info.htm\n"
            "x,5,50,y,https://example.org/?a=1,2\n"
            "0,0,1,1,mailto:info@example.org\n"
            "0,0,1,1,ziel5\n"
            "0,0,1,1,ziel6\n"
            "0,0,1,1,ziel7\n");
  TExitInfoDialog dialog;
  Prepare(dialog);
  EXPECT_EQ(dialog.Labels[0]->geometry(), QRect(18 + 10, 34 + 20, 100, 30));
  EXPECT_EQ(dialog.Labels[0]->target, QStringLiteral("info.htm"));
  EXPECT_EQ(dialog.Labels[1]->geometry(), QRect(28, 54, 100, 30));
  EXPECT_EQ(dialog.Labels[1]->target, QStringLiteral("info.htm"));
  // "x" and "y" read as 0, so left 0 gives 18, top 5 gives 34 + 5 = 39, and the height is 0.
  EXPECT_EQ(dialog.Labels[2]->geometry(), QRect(18, 39, 50, 0));
  EXPECT_EQ(dialog.Labels[2]->target, QStringLiteral("https://example.org/?a=1,2"));
  // Labels[5] holds the sixth usable line; the seventh has no area left.
  EXPECT_EQ(dialog.Labels[5]->target, QStringLiteral("ziel6"));  // the seventh is ignored
  for (TInfoArea* area : dialog.Labels) {
    EXPECT_FALSE(area->isHidden());
    EXPECT_TRUE(area->isEnabled());
  }
}

TEST_F(ExitInfoTest, ClicksOpenTheTargetOrDisableTheArea) {
  Picture(300, 200);
  WriteFile(data_ / "info.htm", "<p>Info</p>");
  WriteFile(data_ / "INFO_W.DAT",
            "10,20,100,30,info.htm\n"
            "120,20,100,30,https://example.org/valdo\n"
            "10,60,100,30,evil.sh\n"
            "120,60,100,30,file:///etc/passwd\n"
            "10,100,100,30,ftp://ftp.example.org/pub\n");
  testing::UrlCatcher catcher;
  bool shown = false;
  // The callback runs while the dialog is shown, and its return value stands in for the dialog's
  // result.
  shell::ScopedModalAnswer answer([&](QDialog& shownDialog) {
    auto& dialog = dynamic_cast<TExitInfoDialog&>(shownDialog);
    shown = true;
    for (TInfoArea* area : dialog.Labels) {
      // Each shown area is clicked at (5, 5), a point inside the area.
      if (!area->isHidden()) QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(5, 5));
    }
    EXPECT_TRUE(dialog.Labels[0]->isEnabled());
    EXPECT_TRUE(dialog.Labels[1]->isEnabled());
    // The target names no existing file of the Data folder, so it is refused and the area is
    // disabled.
    EXPECT_FALSE(dialog.Labels[2]->isEnabled());  // no page of the data folder
    EXPECT_FALSE(dialog.Labels[3]->isEnabled());  // a file elsewhere
    EXPECT_TRUE(dialog.Labels[4]->isEnabled());
    // A disabled area stays without action.
    QTest::mouseClick(dialog.Labels[2], Qt::LeftButton, {}, QPoint(5, 5));
    return 1;
  });
  ShowExitInfo(Path("INFO_W.JPG"), Path("INFO_W.DAT"), data_.string());
  ASSERT_TRUE(shown);
  // Only areas 0, 1 and 4 are opened, in click order.
  ASSERT_EQ(catcher.opened.size(), 3);
  EXPECT_EQ(catcher.opened[0],
            QUrl::fromLocalFile(QString::fromStdString(fs::canonical(data_ / "info.htm").string())));
  EXPECT_EQ(catcher.opened[1], QUrl(QStringLiteral("https://example.org/valdo")));
  EXPECT_EQ(catcher.opened[2], QUrl(QStringLiteral("ftp://ftp.example.org/pub")));
}

TEST_F(ExitInfoTest, AnAreaWhoseOpenFailsIsDisabled) {
  Picture(100, 100);
  WriteFile(data_ / "INFO_W.DAT", "0,0,50,50,https://example.org/\n");
  // No handler: the offscreen platform opens nothing and reports failure.
  TExitInfoDialog dialog;
  Prepare(dialog);
  dialog.AreaClick(0);
  EXPECT_FALSE(dialog.Labels[0]->isEnabled());
}

TEST(ExitInfoPosition, CentredOnTheMainWindowOrAtTheScreensBottom) {
  const struct {
    QRect main;
    QSize window;
    int screenHeight;
    QPoint expected;
  } cases[] = {
      {{100, 50, 600, 400}, {239, 178}, 768, {100 + 180, 50 + 111}},
      // Narrower than the window: the division rounds toward zero.
      {{0, 0, 100, 100}, {239, 178}, 768, {-69, -39}},
      // A picture taller than the screen: the bottom edges meet.
      {{100, 50, 600, 400}, {839, 878}, 768, {100 - 119, 768 - 878}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExitInfoPosition(c.main, c.window, c.screenHeight), c.expected);
  }
}

TEST_F(ExitInfoTest, ShownOffscreenAtItsPlaceAndClosedByTheKeys) {
  Picture(320, 240);
  WriteFile(data_ / "INFO_W.DAT", "10,20,100,30,https://example.org/\n");
  shell::Forms().mainWindowBounds = QRect(40, 30, 700, 500);
  // Both Return and Escape must close the window; the loop runs one modal show for each key.
  for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
    bool shown = false;
    shell::ScopedModalAnswer answer([&](QDialog& dialog) {
      shown = true;
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_EQ(dialog.size(), QSize(359, 318));
      // The window is 320 + 39 by 240 + 78, so it sits at 40 + 170 and 30 + 91.
      EXPECT_EQ(dialog.pos(), QPoint(40 + (700 - 359) / 2, 30 + (500 - 318) / 2));
      QTest::keyClick(&dialog, static_cast<Qt::Key>(key));
      EXPECT_FALSE(dialog.isVisible());
      return dialog.result();
    });
    ShowExitInfo(Path("INFO_W.JPG"), Path("INFO_W.DAT"), data_.string());
    EXPECT_TRUE(shown);
  }
}

TEST(InfoTargets, OnlyAddressesAndPagesOfTheDataFolder) {
  const fs::path dir = platform::testing::FreshTestDirectory();
  WriteFile(dir / "Data/info.htm", "x");
  WriteFile(dir / "Data/run.desktop", "x");
  WriteFile(dir / "secret.txt", "x");
  fs::create_symlink(dir / "secret.txt", dir / "Data/link.txt");
  const QString data = QString::fromStdString((dir / "Data").string());
  for (const char* accepted : {"https://example.org/a,b", "http://example.org", "mailto:a@b.example",
                               "ftp://ftp.example.org/x", "info.htm"}) {
    EXPECT_TRUE(InfoTargetUrl(QString::fromLatin1(accepted), data).isValid()) << accepted;
  }
  EXPECT_EQ(InfoTargetUrl(QStringLiteral("www.example.org"), data),
            QUrl(QStringLiteral("http://www.example.org")));
  for (const char* refused :
       {"", "run.desktop", "fehlt.htm", "../secret.txt", "link.txt", "/etc/passwd",
        "C:\\Windows\\notepad.exe", "file:///etc/passwd", "javascript:alert(1)",
        "smb://server/share", "x-scheme-handler:evil"}) {
    EXPECT_FALSE(InfoTargetUrl(QString::fromLatin1(refused), data).isValid()) << refused;
  }
}

}  // namespace
}  // namespace rure::online
