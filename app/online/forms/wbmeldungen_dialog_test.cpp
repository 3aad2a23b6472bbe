/*
 * Runs the dialog through ShowWBMeldungen. A ScopedModalAnswer receives the shown dialog and
 * checks its German texts, its OK-only button bar and the initial focus. It then clicks the e-mail
 * button, and a UrlCatcher records the address handed to the desktop. A second test shows the
 * dialog directly and checks that the right button's signal closes it as accepted.
 */
#include "app/online/forms/wbmeldungen_dialog.h"

#include <gtest/gtest.h>

#include <QTest>

#include "app/online/forms/url_catcher.h"
#include "app/shell/forms/modal_dialogs.h"

namespace rure::online {
namespace {

TEST(WBMeldungenDialog, GermanTextsAndTheMailToTheEditors) {
  // Lives for the whole test, so the click's address reaches it and not the offscreen desktop; it
  // is read after the modal run ends.
  testing::UrlCatcher catcher;
  bool shown = false;
  shell::ScopedModalAnswer answer([&](QDialog& shownDialog) {
    auto& dialog = dynamic_cast<TWBMeldungenDialog&>(shownDialog);
    shown = true;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Wörterbuch-Meldungen"));
    EXPECT_EQ(dialog.PanelLabel->text(),
              QStringLiteral("Fehlende oder fehlerhafte Einträge im Wörterbuch"));
    EXPECT_TRUE(dialog.LabelOben->text().startsWith(QStringLiteral("Wir sind ständig")));
    EXPECT_TRUE(dialog.LabelMitte2->text().contains(QStringLiteral("mit welchem Valdo-Produkt Sie")))
        << dialog.LabelMitte2->text().toStdString();
    EXPECT_EQ(dialog.LabelUnten->text(), QStringLiteral("Vielen herzlichen Dank für Ihre Mitarbeit!"));
    EXPECT_EQ(dialog.EMailButton->text(), QStringLiteral("Hinweise per &E-Mail übermitteln"));
    EXPECT_EQ(dialog.EMailButton->toolTip(),
              QStringLiteral("E-Mail an die Wörterbuch-Redaktion senden"));
    EXPECT_EQ(dialog.buttonbox->RightCaption(), QStringLiteral("OK"));
    EXPECT_FALSE(dialog.buttonbox->HasLeftButton());
    // Focus can only be checked when the window is active, which the offscreen platform need not
    // make it.
    EXPECT_TRUE(dialog.buttonbox->RightButton()->hasFocus() || !dialog.isActiveWindow());

    QTest::mouseClick(dialog.EMailButton, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());  // the window stays open
    EXPECT_FALSE(dialog.EMailLabel->isVisible());
    return 1;
  });
  ShowWBMeldungen();
  // Makes sure the answer ran at all, or its expectations would have passed unseen.
  ASSERT_TRUE(shown);
  // Exactly one address: one click opens one mail.
  ASSERT_EQ(catcher.opened.size(), 1);
  EXPECT_EQ(catcher.opened[0], QUrl(QStringLiteral("mailto:woerterbuch-redaktion@valdo.example.com")));
}

TEST(WBMeldungenDialog, TheRightButtonClosesIt) {
  TWBMeldungenDialog dialog;
  dialog.show();
  ASSERT_TRUE(dialog.isVisible());
  // Emits the signal directly, which exercises the connection to accept without a mouse click.
  emit dialog.buttonbox->rightClicked();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace rure::online
