/*
 * Builds and runs the program's main window: a frameless window that paints its own caption and is
 * dragged by it. The window holds references to the shared lookup session, settings and texts from
 * its context. The constructor wires the session's text lookup, builds controls, menus, tray and
 * hotkeys and connects them. It then fills captions and column widths from the current dictionary
 * and lays everything out. MachResize places the controls for the classic layout or hands off to
 * the tabbed one on every resize. Size, position and placement go into the form environment and
 * the settings, but only once shown_ is set.
 */
#include "app/shell/forms/wbuch_dialog.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "app/lookup/start_lookup.h"
#include "app/lookup/word_types.h"
#include "app/shell/forms/enter_key_filter.h"
#include "app/shell/forms/form_environment.h"
#include "app/shell/settings/dictionary_discovery.h"
#include "app/shell/window/result_columns.h"
#include "app/toolkit/ansi_text.h"

namespace rure::shell {
namespace {

constexpr int kCaptionHeight = 20;
constexpr int kMainHelpTopic = 2000;

// The icon of the tray: a blue card with a white "V".
QIcon TrayIconPicture() {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x2c, 0x4f, 0x8c));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(1, 1, 30, 30, 5, 5);
  painter.setPen(Qt::white);
  QFont font(QStringLiteral("Tahoma"));
  font.setBold(true);
  font.setPixelSize(22);
  painter.setFont(font);
  painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("V"));
  return QIcon(picture);
}

}  // namespace

TWBuchDialog::TWBuchDialog(const MainWindowContext& context, MainWindowActions actions,
                           QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      session_(*context.session),
      settings_(*context.settings),
      texts_(*context.texts),
      words_(context.words),
      speechAvailable_(context.speechAvailable),
      trayAvailable_(context.trayAvailable),
      actions_(std::move(actions)) {
  setObjectName(QStringLiteral("WBuchDialog"));
  // Marks the window for the Enter-key mapping from enter_key_filter.
  setProperty("Tag", kEnterMappingTag);
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  resize(kDefaultWindowWidth, kDefaultWindowHeight);
  // Dialogs that read Forms(), such as the dictionary chooser, take their texts from this window's
  // texts_, so texts_ has to stay alive while they run.
  Forms().texts = &texts_;
  if (actions_.showHelpTopic) Forms().showHelpTopic = actions_.showHelpTopic;

  // Captures this, so the session's lookupText works only while the window exists.
  session_.lookupText = [this](int number, std::string_view fallback) {
    return texts_.LookupText(number, fallback);
  };
  // Has to follow the lookupText assignment, because the names are loaded through it.
  session_.wordTypeNames.Load(session_.lookupText);
  // part 2 searches the foreign side; any other value searches the mother-tongue side.
  session_.searchSide =
      settings_.part == 2 ? dictionary::Side::kForeign : dictionary::Side::kMother;
  session_.showLatinForms = settings_.latGen;
  ConnectSession();

  MakeControls();
  MakeMenus();
  MakePopupMenu();
  MakeTray();
  MakeHotkeys();
  ConnectControls();
  // The tabbed layout needs both the new service and a language list; without either, the window
  // stays in the classic layout.
  if (words_.newService && context.languages) MakeTabbedLayout(*context.languages);
  // F1 opens the main window's help topic wherever the focus is.
  auto* help = new QAction(this);
  help->setObjectName(QStringLiteral("HilfeF1"));
  help->setShortcut(QKeySequence(Qt::Key_F1));
  addAction(help);
  connect(help, &QAction::triggered, this, [this] {
    if (actions_.showHelpTopic) actions_.showHelpTopic(kMainHelpTopic);
  });

  // Set before the column widths below, because WordTypeColumnMeasure measures text in the list's
  // font.
  ErgebnisListe->SetRowFont(QFont(toolkit::FromAnsi(settings_.fontName), settings_.fontSize));
  // Needs the tab bar, list and menu bar, so it runs after they are built.
  DictionaryChanged();
  // The widths of the start; every later layout pass splits evenly.
  const ResultColumnWidths widths =
      StartupColumnWidths(ErgebnisListe->ListWidth(), WordTypeColumnMeasure());
  ErgebnisListe->SetSectionWidth(0, widths.headword);
  ErgebnisListe->SetSectionWidth(1, widths.translations);
  ErgebnisListe->SetSectionWidth(2, widths.wordType);
  SetCaptions();
  EnableActions();
  MachResize();
  // The hotkeys work from the start, also while the program waits in the
  // notification area.
  ActivateHotkeys(settings_.hotKey, settings_.hotKey1, settings_.hotKey2, settings_.hotKeyOn);
}

void TWBuchDialog::MakeControls() {
  menupanel = new QWidget(this);
  menupanel->setObjectName(QStringLiteral("menupanel"));
  MenuBar = new QMenuBar(menupanel);
  MenuBar->setObjectName(QStringLiteral("MenuBar"));

  Edge = new QFrame(this);
  Edge->setObjectName(QStringLiteral("Edge"));
  Edge->setFrameStyle(QFrame::Panel | QFrame::Raised);

  SuchRegister = new QTabBar(this);
  SuchRegister->setObjectName(QStringLiteral("SuchRegister"));
  // The tab captions stay empty until DictionaryChanged fills them from the dictionary's
  // languages.
  SuchRegister->addTab(QString());  // Eingabe1: search side 1
  SuchRegister->addTab(QString());  // Eingabe2: search side 2
  // At least 90 wide; a longer language name ("Niederländisch") widens its tab.
  SuchRegister->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 90px; }"));
  // A base width of 217; DictionaryChanged widens the tab bar when the captions need more room.
  SuchRegister->setGeometry(28, 66, 217, 24);

  EingabePanel = new QFrame(this);
  EingabePanel->setObjectName(QStringLiteral("EingabePanel"));
  EingabePanel->setFrameStyle(QFrame::Box | QFrame::Plain);
  EingabePanel->setGeometry(30, 90, 209, 29);
  SuchEdit = new QLineEdit(EingabePanel);
  SuchEdit->setObjectName(QStringLiteral("SuchEdit"));
  SuchEdit->setGeometry(4, 3, 174, 24);
  SuchEdit->installEventFilter(this);
  // Any change of the edit's selection clears editSelectedByLookup_.
  connect(SuchEdit, &QLineEdit::selectionChanged, this, [this] { editSelectedByLookup_ = false; });
  EingabeButton = new QToolButton(EingabePanel);
  EingabeButton->setObjectName(QStringLiteral("EingabeButton"));
  EingabeButton->setText(QStringLiteral("\u25B6"));
  EingabeButton->setGeometry(182, 3, 25, 25);

  WPlaybutton = new QPushButton(this);
  WPlaybutton->setObjectName(QStringLiteral("WPlaybutton"));
  WPlaybutton->setGeometry(251, 86, 44, 38);
  Detailbutton = new QPushButton(this);
  Detailbutton->setObjectName(QStringLiteral("Detailbutton"));
  Detailbutton->setGeometry(299, 86, 44, 38);
  // The filter buttons get no geometry here; MachResize places them relative to Edge.
  FilterAnButton = new QPushButton(this);
  FilterAnButton->setObjectName(QStringLiteral("FilterAnButton"));
  FilterAusButton = new QPushButton(this);
  FilterAusButton->setObjectName(QStringLiteral("FilterAusButton"));
  QFont buttonFont = font();
  buttonFont.setPointSize(7);
  for (QPushButton* button : {WPlaybutton, Detailbutton, FilterAnButton, FilterAusButton}) {
    // TabFocus means a mouse click does not take the focus from wherever it is.
    button->setFocusPolicy(Qt::TabFocus);
    button->setFont(buttonFont);
    button->setStyleSheet(QStringLiteral("padding: 0px;"));
  }

  Rahmen = new QFrame(this);
  Rahmen->setObjectName(QStringLiteral("Rahmen"));
  Rahmen->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  // MachResize fits the list into Rahmen's contents rect.
  ErgebnisListe = new toolkit::THeaderListBox(Rahmen);
  ErgebnisListe->setObjectName(QStringLiteral("ErgebnisListe"));

  Trefferlabel = new QLabel(this);
  Trefferlabel->setObjectName(QStringLiteral("Trefferlabel"));
  Trefferlabel->installEventFilter(this);
  FilterLabel = new QLabel(this);
  FilterLabel->setObjectName(QStringLiteral("FilterLabel"));
  FilterLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FilterLabel->installEventFilter(this);
  // The entry labels belong to the tabbed layout.
  Eintrag1Label = new QLabel(this);
  Eintrag1Label->setObjectName(QStringLiteral("Eintrag1Label"));
  Eintrag2Label = new QLabel(this);
  Eintrag2Label->setObjectName(QStringLiteral("Eintrag2Label"));
  for (QLabel* label : {Eintrag1Label, Eintrag2Label}) {
    // Hidden and disabled until the tabbed layout uses them.
    label->hide();
    label->setEnabled(false);
  }

  TastenTimer = new QTimer(this);
  TastenTimer->setObjectName(QStringLiteral("TastenTimer"));
  // TastenTimer repeats, while StartTimer fires once after kStartTimerInterval.
  TastenTimer->setSingleShot(false);
  StartTimer = new QTimer(this);
  StartTimer->setObjectName(QStringLiteral("StartTimer"));
  StartTimer->setSingleShot(true);
  StartTimer->setInterval(kStartTimerInterval);
}

void TWBuchDialog::MakeTray() {
  // The tray icon is created whether or not a tray is available.
  TrayIcon = new QSystemTrayIcon(TrayIconPicture(), this);
  TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
  TrayMenu = new QMenu(this);
  TrayMenu->setObjectName(QStringLiteral("TrayMenu"));
  TrayNachschlagen = TrayMenu->addAction(QString());
  TrayNachschlagen->setObjectName(QStringLiteral("TrayNachschlagen"));
  TrayMenu->addSeparator();
  TrayHotkey = TrayMenu->addAction(QString());
  TrayHotkey->setObjectName(QStringLiteral("TrayHotkey"));
  TrayBeenden = TrayMenu->addAction(QString());
  TrayBeenden->setObjectName(QStringLiteral("TrayBeenden"));
  TrayIcon->setContextMenu(TrayMenu);
}

void TWBuchDialog::ConnectControls() {
  // DictionaryChanged blocks this signal when it sets the tab itself.
  connect(SuchRegister, &QTabBar::currentChanged, this, &TWBuchDialog::SuchRegisterChange);
  connect(EingabeButton, &QToolButton::clicked, this, &TWBuchDialog::StartLookup);
  connect(TastenTimer, &QTimer::timeout, this, &TWBuchDialog::TastenTimerTimer);
  connect(StartTimer, &QTimer::timeout, this, &TWBuchDialog::StartTimerTimer);
  connect(ErgebnisListe, &toolkit::THeaderListBox::rowClicked, this,
          &TWBuchDialog::ErgebnisListeClick);
  connect(ErgebnisListe, &toolkit::THeaderListBox::listEntered, this,
          &TWBuchDialog::ErgebnisListeEnter);
  connect(ErgebnisListe, &toolkit::THeaderListBox::rowDoubleClicked, this,
          &TWBuchDialog::ShowEntryDetails);
  connect(FilterAusButton, &QPushButton::clicked, this, &TWBuchDialog::FilterAusButtonClick);
  connect(FilterAnButton, &QPushButton::clicked, this, &TWBuchDialog::SetWordTypeFilter);
  connect(Detailbutton, &QPushButton::clicked, this, &TWBuchDialog::ShowEntryDetails);
  connect(WPlaybutton, &QPushButton::clicked, this, [this] { SpeakSelectedEntry(2); });
  connect(TrayIcon, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            // Only a plain activation opens the window; the context menu handles the other clicks.
            if (reason == QSystemTrayIcon::Trigger) TrayIconMouseDown();
          });
  connect(TrayNachschlagen, &QAction::triggered, this, [this] { ShowMainWindow(0); });
  connect(TrayHotkey, &QAction::triggered, this, &TWBuchDialog::ToggleHotkeys);
  connect(TrayBeenden, &QAction::triggered, this, &TWBuchDialog::TrayBeendenClick);
}

void TWBuchDialog::EnableActions() {
  // Speech needs both the context's availability flag and a speakText callback.
  WPlaybutton->setEnabled(speechAvailable_ && actions_.speakText);
  // The popup's speech entry follows the button.
  PopiSprachausgabe->setEnabled(WPlaybutton->isEnabled());
  // The tabbed layout switches dictionaries with its language tabs.
  MenueWBOeffnen->setEnabled(!tabbed_ && actions_.switchDictionary);
  ExtrasOptionen->setEnabled(true);
  ServiceWBMeldungen->setEnabled(static_cast<bool>(actions_.showDictionaryMessages));
  ServiceKontakt->setEnabled(static_cast<bool>(actions_.showHelpTopic));
  HilfeInhalt->setEnabled(static_cast<bool>(actions_.showHelpTopic));
}

void TWBuchDialog::DictionaryChanged() {
  // Tab captions and list headers follow the session's textM and textF.
  const SearchTabCaptions captions = SearchTabCaptionsFor(session_.textM, session_.textF);
  SuchRegister->setTabText(0, toolkit::FromAnsi(captions.page1));
  SuchRegister->setTabText(1, toolkit::FromAnsi(captions.page2));
  // Never narrower than 217 pixels, the base width from MakeControls.
  SuchRegister->resize(qMax(217, SuchRegister->sizeHint().width()), SuchRegister->height());
  // Blocks currentChanged so that setting the page does not run SuchRegisterChange.
  const QSignalBlocker blocker(SuchRegister);
  SuchRegister->setCurrentIndex(session_.searchSide == dictionary::Side::kMother ? 0 : 1);
  lookup::SetListHeaders(session_);
  ErgebnisListe->SetCaption(0, toolkit::FromAnsi(session_.header1));
  ErgebnisListe->SetCaption(1, toolkit::FromAnsi(session_.header2));
  // The search pages' access keys follow the dictionary's languages.
  if (MenuBar->actions().size() > 0) UniqueAccessKeys();
}

void TWBuchDialog::MachResize() {
  const int w = width();
  const int h = height();
  if (tabbed_) {
    MachResizeNeu();
  } else {
    Edge->setGeometry(20, 60, w - 40, 68);
    // 20-pixel side margins; for example, a height of 400 gives Rahmen the rows 145 to 364.
    Rahmen->setGeometry(20, 145, w - 40, h - 180);
  }
  ErgebnisListe->setGeometry(Rahmen->contentsRect());
  const ResultColumnWidths widths =
      LayoutColumnWidths(ErgebnisListe->ListWidth(), WordTypeColumnMeasure());
  ErgebnisListe->SetSectionWidth(0, widths.headword);
  ErgebnisListe->SetSectionWidth(1, widths.translations);
  ErgebnisListe->SetSectionWidth(2, widths.wordType);
  // The menu strip sits right under the 20-pixel painted caption.
  menupanel->setGeometry(0, kCaptionHeight, w, 20);
  MenuBar->setGeometry(0, 0, w, 20);
  if (tabbed_) {
    ShowEntryLabels();  // shortened to their new widths
    return;
  }
  // bottom() is the last row of Rahmen, so the labels start 7 pixels below it: 364 + 1 + 7 = 372
  // in the example above.
  const int labelTop = Rahmen->geometry().bottom() + 1 + 7;
  Trefferlabel->setGeometry(Rahmen->x(), labelTop, Rahmen->width() / 2, 16);
  FilterLabel->setGeometry(Rahmen->x() + Rahmen->width() / 2, labelTop, Rahmen->width() / 2, 16);
  const int edgeRight = Edge->x() + Edge->width();
  // The two buttons sit side by side with a 2-pixel gap: with width 400, Edge ends at 380, so they
  // sit at x 285 and 331.
  FilterAnButton->setGeometry(edgeRight - 95, 86, 44, 38);
  FilterAusButton->setGeometry(edgeRight - 95 + 46, 86, 44, 38);
}

int TWBuchDialog::WordTypeColumnMeasure() const {
  // "Redewendung  ", or the longest word-type name of the dialog language
  // ("keine Zuordnung") with the same two blanks when it is wider.
  int measure = ErgebnisListe->TextWidth(QString::fromLatin1(kWordTypeMeasureText));
  // The result is the widest of the fixed measure text and every word-type name with two trailing
  // blanks.
  for (int type = 0; type < dictionary::kWordTypeCount; ++type) {
    const QString name = toolkit::FromAnsi(session_.wordTypeNames.Name(type) + "  ");
    measure = qMax(measure, ErgebnisListe->TextWidth(name));
  }
  return measure;
}

// Two 18×16 hit areas at the top right: with width 400, minimise covers x 356 to 373 and close
// covers x 378 to 395.
QRect TWBuchDialog::MinimiseSpot() const { return QRect(width() - 44, 2, 18, 16); }
QRect TWBuchDialog::CloseSpot() const { return QRect(width() - 22, 2, 18, 16); }

void TWBuchDialog::SetSkin(const toolkit::TSkin& skin) {
  // The skin is copied into the window, and the menu bar's style sheet changes only when the skin
  // has loaded.
  skin_ = skin;
  if (skin_.Loaded()) {
    // The menu bar shows the skin's pieces through.
    MenuBar->setStyleSheet(QStringLiteral(
        "QMenuBar { background: transparent; }"
        "QMenuBar::item { background: transparent; padding: 2px 6px; }"
        "QMenuBar::item:selected { background: #c5d3ea; }"));
  }
  update();
}

void TWBuchDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (skin_.Loaded()) {
    skin_.PaintFrame(painter, size());
  } else {
    // Without a skin, the window gets a gradient caption bar and a one-pixel border.
    QLinearGradient gradient(0, 0, 0, kCaptionHeight);
    gradient.setColorAt(0, QColor(0x3a, 0x62, 0xa8));
    gradient.setColorAt(1, QColor(0x1c, 0x35, 0x6b));
    painter.fillRect(QRect(0, 0, width(), kCaptionHeight), gradient);
    painter.setPen(palette().color(QPalette::Dark));
    // The rectangle is shrunk by one pixel so its right and bottom edges stay inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  painter.setPen(Qt::white);
  QFont font(QStringLiteral("Tahoma"));
  font.setBold(true);
  font.setPointSize(8);
  painter.setFont(font);
  // The title keeps 60 pixels free on the right for the minimise and close marks.
  painter.drawText(QRect(8, 0, width() - 60, kCaptionHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   windowTitle());
  painter.drawText(MinimiseSpot(), Qt::AlignCenter, QStringLiteral("_"));
  painter.drawText(CloseSpot(), Qt::AlignCenter, QString(QChar(0x00D7)));
}

void TWBuchDialog::mousePressEvent(QMouseEvent* event) {
  // Any button other than the left one goes to the base class.
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const QPoint point = event->position().toPoint();
  if (MinimiseSpot().contains(point)) {
    // The placement has to be saved before hiding, because RememberPlacement ignores a window that
    // is not visible.
    RememberPlacement();
    HideToTray();  // tfSkinFormMinimize
    return;
  }
  if (CloseSpot().contains(point)) {
    close();
    return;
  }
  if (point.y() < kCaptionHeight) {
    dragging_ = true;
    // The cursor's offset from the frame's top-left corner, so the window keeps the same grip
    // while it is dragged.
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
  }
}

void TWBuchDialog::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && (event->buttons() & Qt::LeftButton)) {
    move(event->globalPosition().toPoint() - dragOffset_);
  }
}

void TWBuchDialog::mouseReleaseEvent(QMouseEvent* event) {
  // Any release ends a drag.
  dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}

void TWBuchDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  MachResize();
  RememberBounds();
}

void TWBuchDialog::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  RememberBounds();
}

void TWBuchDialog::RememberBounds() {
  // Nothing is stored until shown_ is set.
  if (shown_) Forms().mainWindowBounds = frameGeometry();
}

void TWBuchDialog::RememberPlacement() {
  if (!isVisible()) return;
  settings_.pv = isMaximized() ? 1 : 0;
  // A maximised window saves its normal geometry, so the size it restores to is kept; pv records
  // the maximised state.
  const QRect bounds = isMaximized() ? normalGeometry() : geometry();
  settings_.px = bounds.x();
  settings_.py = bounds.y();
  settings_.pw = bounds.width();
  settings_.ph = bounds.height();
}

void TWBuchDialog::ApplyPlacement(const WindowPlacement& placement) {
  setGeometry(placement.left, placement.top, placement.width, placement.height);
  // Only stored here; the window is not maximised by this call.
  startMaximised_ = placement.maximised;
}

void TWBuchDialog::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  // A minimise saves the placement while the window still reports it.
  if (isMinimized()) {
    RememberPlacement();
  } else if (!shown_ && isVisible()) {
    // Restored from the task bar, or never minimised at all (without a
    // window manager a minimise does nothing, and the window only repaints):
    // the user sees the window as it was, so it keeps its list and edit.
    // Only a return through ShowMainWindow, from the tray or its
    // stand-in, runs the show steps.
    shown_ = true;
  }
}

}  // namespace rure::shell
