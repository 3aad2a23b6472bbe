// The main window's menus and its captions in the dialog language.
#include <QAbstractButton>
#include <QDesktopServices>
#include <QListWidget>
#include <QUrl>
#include <functional>
#include <vector>

#include "app/lookup/start_lookup.h"
#include "app/shell/texts/format_text.h"
#include "app/shell/forms/info_dialog.h"
#include "app/shell/forms/meldung_dialog.h"
#include "app/shell/window/menu_captions.h"
#include "app/shell/forms/wbuch_dialog.h"
#include "app/toolkit/ansi_text.h"

namespace rure::shell {
namespace {

// The product name fills the title text (98001) and the internet entry's caption (8252) through
// FormatText; the info dialog shows it joined to kProductVersion by one space.
constexpr const char* kProductName = "Valdo";
constexpr const char* kProductVersion = "6.0";
// Topic numbers handed to actions_.showHelpTopic; while that action is unset, "Kontakt" and
// "Inhalt" do nothing when triggered.
constexpr int kContactHelpTopic = 3001;
constexpr int kHelpContentsTopic = 2000;

}  // namespace

// Every caption of the window comes through here as bytes of the dialog-language table;
// toolkit::FromAnsi turns them into a QString before a widget gets them.
std::string TWBuchDialog::Text(int number) const { return texts_.LookupText(number); }

// The menus are made with empty captions and only get their texts from SetCaptions, so SetCaptions
// can run only after this, MakePopupMenu and the tray exist. The object names let code and tests
// find each entry by name.
void TWBuchDialog::MakeMenus() {
  MenueDatei = MenuBar->addMenu(QString());
  MenueDatei->setObjectName(QStringLiteral("MenueDatei"));
  MenueWBOeffnen = MenueDatei->addAction(QString());
  MenueWBOeffnen->setObjectName(QStringLiteral("MenueWBOeffnen"));
  MenueWBOeffnen->setShortcut(QKeySequence(Qt::Key_F11));
  MenueDatei->addSeparator();
  MenueProgrammBeenden = MenueDatei->addAction(QString());
  MenueProgrammBeenden->setObjectName(QStringLiteral("MenueProgrammBeenden"));

  MenueExtras = MenuBar->addMenu(QString());
  MenueExtras->setObjectName(QStringLiteral("MenueExtras"));
  ExtrasOptionen = MenueExtras->addAction(QString());
  ExtrasOptionen->setObjectName(QStringLiteral("ExtrasOptionen"));

  MenueService = MenuBar->addMenu(QString());
  MenueService->setObjectName(QStringLiteral("MenueService"));
  ServiceWBMeldungen = MenueService->addAction(QString());
  ServiceWBMeldungen->setObjectName(QStringLiteral("ServiceWBMeldungen"));
  ServiceKontakt = MenueService->addAction(QString());
  ServiceKontakt->setObjectName(QStringLiteral("ServiceKontakt"));
  ServiceInternet = MenueService->addAction(QString());
  ServiceInternet->setObjectName(QStringLiteral("ServiceInternet"));

  MenueHilfe = MenuBar->addMenu(QString());
  MenueHilfe->setObjectName(QStringLiteral("MenueHilfe"));
  HilfeInhalt = MenueHilfe->addAction(QString());
  HilfeInhalt->setObjectName(QStringLiteral("HilfeInhalt"));
  HilfeInfo = MenueHilfe->addAction(QString());
  HilfeInfo->setObjectName(QStringLiteral("HilfeInfo"));

  // Menu shortcuts work wherever the focus is in the window.
  addAction(MenueWBOeffnen);

  // Each lambda checks its action first, so an entry whose action is unset does nothing when
  // triggered.
  connect(MenueWBOeffnen, &QAction::triggered, this, [this] {
    if (actions_.switchDictionary) actions_.switchDictionary();
  });
  // Quitting goes through QWidget::close and so through closeEvent, the same way as closing the
  // window's frame.
  connect(MenueProgrammBeenden, &QAction::triggered, this, &QWidget::close);
  connect(ExtrasOptionen, &QAction::triggered, this, [this] {
    ExtrasOptionenClick();
  });
  connect(ServiceWBMeldungen, &QAction::triggered, this, [this] {
    if (actions_.showDictionaryMessages) actions_.showDictionaryMessages();
  });
  connect(ServiceKontakt, &QAction::triggered, this, [this] {
    if (actions_.showHelpTopic) actions_.showHelpTopic(kContactHelpTopic);
  });
  connect(ServiceInternet, &QAction::triggered, this, [this] {
    // The address is a text of the dialog-language table, so it follows the language loaded last.
    OpenTarget(QUrl(toolkit::FromAnsi(Text(8263))));
  });
  connect(HilfeInhalt, &QAction::triggered, this, [this] {
    if (actions_.showHelpTopic) actions_.showHelpTopic(kHelpContentsTopic);
  });
  // Captures nothing: the dialog gets only the fixed name and version.
  connect(HilfeInfo, &QAction::triggered, this, [] {
    ShowInfoDialog(std::string(kProductName) + " " + kProductVersion);
  });
}

// Needs ErgebnisListe and WPlaybutton to exist already, since the shortcuts are attached to the
// list and F12 reads the play button's state.
void TWBuchDialog::MakePopupMenu() {
  PopiMenu = new QMenu(this);
  PopiMenu->setObjectName(QStringLiteral("PopiMenu"));
  PopiSprachausgabe = PopiMenu->addAction(QString());
  PopiSprachausgabe->setObjectName(QStringLiteral("PopiSprachausgabe"));
  PopiSprachausgabe->setShortcut(QKeySequence(Qt::Key_F12));
  PopiUmkehrsuche = PopiMenu->addAction(QString());
  PopiUmkehrsuche->setObjectName(QStringLiteral("PopiUmkehrsuche"));
  PopiUmkehrsuche->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
  // The trainer take-over belongs to the tabbed layout.
  PopiTrainieren = PopiMenu->addAction(QString());
  PopiTrainieren->setObjectName(QStringLiteral("PopiTrainieren"));
  // Hidden and disabled, the entry can't be reached from the menu or any shortcut until the tabbed
  // layout turns it on.
  PopiTrainieren->setVisible(false);
  PopiTrainieren->setEnabled(false);
  PopiMenu->addSeparator();
  PopiKopieren = PopiMenu->addAction(QString());
  PopiKopieren->setObjectName(QStringLiteral("PopiKopieren"));
  PopiKopieren->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));

  // F12 belongs to the whole window; the others to the list, which owns
  // the menu (in the edit, Ctrl+C copies the edit's selection).
  PopiSprachausgabe->setShortcutContext(Qt::WindowShortcut);
  addAction(PopiSprachausgabe);
  // With WidgetWithChildrenShortcut these two fire only while the focus is in the list or one of
  // its children.
  for (QAction* action : {PopiUmkehrsuche, PopiKopieren}) {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ErgebnisListe->addAction(action);
  }
  // Points from customContextMenuRequested of a scroll area are in viewport coordinates, so the
  // viewport maps them to the screen.
  ErgebnisListe->List()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ErgebnisListe->List(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& point) {
            PopiMenu->popup(ErgebnisListe->List()->viewport()->mapToGlobal(point));
          });
  connect(PopiSprachausgabe, &QAction::triggered, this, [this] {
    // F12 and the popup entry speak only while the play button is enabled, so both follow its
    // state; they always speak side 2.
    if (WPlaybutton->isEnabled()) SpeakSelectedEntry(2);
  });
  connect(PopiUmkehrsuche, &QAction::triggered, this, &TWBuchDialog::ShowEntryDetails);
  connect(PopiKopieren, &QAction::triggered, this, &TWBuchDialog::CopyTranslation);
  connect(PopiTrainieren, &QAction::triggered, this, &TWBuchDialog::UebernehmenButtonClick);
}

void TWBuchDialog::LoadDialogLanguage(char letter) {
  // The letter is stored even when loading fails; then the captions stay as they were.
  settings_.languageLetter = letter;
  if (!texts_.LoadDialogLanguage(std::string(1, letter))) return;
  // The word-type names are loaded from the session's lookup text before SetCaptions, so they are
  // in the new language from now on.
  session_.wordTypeNames.Load(session_.lookupText);
  SetCaptions();
}

// Sets every caption, then rebuilds the texts that depend on state: the hit-count label, the idle
// entry labels, the filter state and the tabbed layout's captions. UniqueAccessKeys runs last,
// because it needs every caption in its final form.
void TWBuchDialog::SetCaptions() {
  auto caption = [this](int number) { return toolkit::FromAnsi(Text(number)); };
  // The same title is the tray icon's tooltip.
  const QString title = toolkit::FromAnsi(FormatText(texts_, 98001, {kProductName}));
  setWindowTitle(title);
  TrayIcon->setToolTip(title);
  ErgebnisListe->SetCaption(2, caption(103));
  EingabeButton->setToolTip(caption(30010));
  WPlaybutton->setText(caption(3032));
  // The tooltip names F12 because MakePopupMenu gives PopiSprachausgabe that shortcut.
  WPlaybutton->setToolTip(caption(3035) + QStringLiteral(" (F12)"));
  PopiSprachausgabe->setText(caption(3035));
  Detailbutton->setText(caption(30015));
  Detailbutton->setToolTip(caption(30016));
  FilterAnButton->setText(caption(3005));
  FilterAnButton->setToolTip(caption(30011));
  FilterAusButton->setText(caption(3006));
  FilterAusButton->setToolTip(caption(30012));

  // In German, Alt+D belongs to the search page "&Deutsch".
  const bool german = texts_.OpenTableName().empty();
  MenueDatei->setTitle(toolkit::FromAnsi(german ? GermanFileMenuCaption(Text(8120)) : Text(8120)));
  MenueWBOeffnen->setText(caption(8259));
  MenueProgrammBeenden->setText(caption(8260));
  MenueExtras->setTitle(caption(8200));
  ExtrasOptionen->setText(caption(8201));
  MenueService->setTitle(caption(8254));
  ServiceWBMeldungen->setText(caption(8261));
  ServiceKontakt->setText(caption(8262));
  ServiceInternet->setText(toolkit::FromAnsi(FormatText(texts_, 8252, {kProductName})));
  MenueHilfe->setTitle(caption(8250));
  HilfeInhalt->setText(caption(8251));
  HilfeInfo->setText(caption(8257));
  PopiUmkehrsuche->setText(caption(3046));
  PopiTrainieren->setText(caption(3096));
  PopiKopieren->setText(caption(3050));
  TrayNachschlagen->setText(caption(3051));
  TrayBeenden->setText(caption(8133));
  // While the hotkeys are on, the entry offers to switch them off, as ToggleHotkeys captions it.
  TrayHotkey->setText(caption(settings_.hotKeyOn ? 98012 : 98011));

  if (ErgebnisListe->Count() > 0) {
    // With rows in the list, ShowHitCount writes session_.hitCountLabel again from the session's
    // counts in the new language, and the next line shows it.
    lookup::ShowHitCount(session_, session_.hitCount, session_.lineCount);
    Trefferlabel->setText(toolkit::FromAnsi(session_.hitCountLabel));
  } else {
    ShowIdleHitCount();
  }
  // A selected row keeps its entry labels; only without a selection do they fall back to the idle
  // texts.
  if (session_.selectedRow < 0) ShowIdleEntryLabels();
  ShowFilterState();
  // The tabbed captions are set before UniqueAccessKeys so that they take part in it.
  if (tabbed_) SetTabbedCaptions();
  UniqueAccessKeys();
  // The rows' word-type names follow with the next lookup.
  update();
}

// Collects every caption in one vector and its setter at the same index in another;
// MakeAccessKeysUnique works on the captions in this order, and each changed one is written back
// through its setter.
void TWBuchDialog::UniqueAccessKeys() {
  // The captions that Alt+letter reaches in this window, the controls
  // first: the menu titles give way to them.
  std::vector<std::string> captions;
  std::vector<std::function<void(const QString&)>> setters;
  auto add = [&](const QString& text, std::function<void(const QString&)> set) {
    captions.push_back(toolkit::ToAnsi(text));
    setters.push_back(std::move(set));
  };
  // A hidden tab bar can't be reached by Alt+letter, so its tabs hold no key; each setter keeps
  // its tab index.
  if (!SuchRegister->isHidden()) {
    for (int i = 0; i < SuchRegister->count(); ++i) {
      add(SuchRegister->tabText(i), [this, i](const QString& text) {
        SuchRegister->setTabText(i, text);
      });
    }
  }
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
    // isVisibleTo(this) judges visibility relative to the window, so the check works before the
    // window is first shown.
    if (button->text().isEmpty() || !button->isVisibleTo(this)) continue;
    add(button->text(), [button](const QString& text) { button->setText(text); });
  }
  if (tabbed_) {
    // The filter toggle shows either caption; the one not shown is held too.
    add(toolkit::FromAnsi(Text(3005)), [](const QString&) {});
    add(toolkit::FromAnsi(Text(3006)), [](const QString&) {});
  }
  for (QAction* menu : MenuBar->actions()) {
    add(menu->text(), [menu](const QString& text) { menu->setText(text); });
  }
  // The captions as they were, to find which ones MakeAccessKeysUnique changed.
  const std::vector<std::string> before = captions;
  MakeAccessKeysUnique(captions);
  // Only captions that changed are set: a caption of characters outside
  // Windows-1252 (the search button's arrow) would not come back whole.
  for (size_t i = 0; i < captions.size(); ++i) {
    if (captions[i] != before[i]) setters[i](toolkit::FromAnsi(captions[i]));
  }
}

}  // namespace rure::shell
