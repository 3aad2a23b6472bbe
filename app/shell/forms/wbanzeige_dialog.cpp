/*
 * Builds and drives the details window of one result row. Prepare fills the window from an
 * EntryDetails and keeps the reverse rows in rows_, in the same order as the list shows them,
 * because the speak, details and copy actions index rows_ with the list's current row. Each action
 * first settles its row through SettledRow, then splits that row at its first "|" with Column.
 * Buttons, context menu, shortcuts and a double click all lead to the same three handlers.
 */
#include "app/shell/forms/wbanzeige_dialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListWidget>
#include <optional>

#include "app/shell/forms/meldung_dialog.h"
#include "app/toolkit/ansi_text.h"

namespace rure::shell {
namespace {

constexpr int kCaptionText = 31001;
constexpr int kSpeakCaptionText = 3032;
constexpr int kSpeechText = 3035;
constexpr int kDetailCaptionText = 3047;
constexpr int kDetailHintText = 31010;
constexpr int kShowDetailsText = 3052;
constexpr int kCopyText = 3050;
constexpr int kDetailsNoticeCaption = 31011;
constexpr int kNothingToSpeakNotice = 99009;
constexpr int kChooseRowToSpeakNotice = 99010;
constexpr int kChooseRowNotice = 99011;
constexpr int kChooseRowToCopyNotice = 99013;
constexpr int kDetailsHelpTopic = 2000;
// A copy is cut to this many bytes of the Windows-1252 text, one byte per character, before the
// conversion.
constexpr size_t kClipboardLimit = 255;

QString Caption(int number) { return toolkit::FromAnsi(Forms().LookupText(number)); }

// The part of a row before its first "|", and the part after it; nothing
// for a row without "|".
std::optional<std::string> Column(const std::string& row, int column) {
  // Only the first "|" splits, so later bars stay in column 2; any column number other than 1
  // gives column 2.
  const size_t bar = row.find('|');
  if (bar == std::string::npos) return std::nullopt;
  return column == 1 ? row.substr(0, bar) : row.substr(bar + 1);
}

}  // namespace

int DetailNoticeLines(const std::string& text) {
  // Rounds up in blocks of kDetailLineLength: 50 characters give 49/50+1 = 1 line, 51 give 2, and
  // 120 give 119/50+1 = 3. An empty text gives -1/50+1 = 1, since the division truncates toward
  // zero.
  return (static_cast<int>(text.size()) - 1) / TWBAnzeigeDialog::kDetailLineLength + 1;
}

TWBAnzeigeDialog::TWBAnzeigeDialog(QWidget* parent)
    : TOwnFenster(parent),
      MutterspracheLabel(new QLabel(this)),
      MutterLabel(new QLabel(this)),
      Wortartlabel(new QLabel(this)),
      GegenListe(new toolkit::THeaderListBox(this)),
      Playbutton(new QPushButton(this)),
      Detailbutton(new QPushButton(this)),
      PopupMenu(new QMenu(this)) {
  setObjectName(QStringLiteral("TWBAnzeigeDialog"));
  MutterspracheLabel->setObjectName(QStringLiteral("MutterspracheLabel"));
  MutterLabel->setObjectName(QStringLiteral("MutterLabel"));
  Wortartlabel->setObjectName(QStringLiteral("Wortartlabel"));
  GegenListe->setObjectName(QStringLiteral("GegenListe"));
  Playbutton->setObjectName(QStringLiteral("Playbutton"));
  Detailbutton->setObjectName(QStringLiteral("Detailbutton"));
  setFixedSize(kClientWidth, kClientHeight);
  helpTopic = kDetailsHelpTopic;

  MutterspracheLabel->setGeometry(16, 32, 300, 16);
  MutterLabel->setGeometry(16, 50, 420, 22);
  QFont headwordFont = MutterLabel->font();
  headwordFont.setPointSize(11);
  MutterLabel->setFont(headwordFont);
  Wortartlabel->setGeometry(440, 54, kClientWidth - 456, 16);
  Wortartlabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  GegenListe->setGeometry(16, 78, kClientWidth - 32, 180);
  // Only sections 0 and 1 get captions and widths in Prepare; section 2 stays hidden.
  GegenListe->Header()->hideSection(2);
  Playbutton->setGeometry(16, kClientHeight - 36, 90, 24);
  Detailbutton->setGeometry(112, kClientHeight - 36, 90, 24);

  PopiSprachausgabe = PopupMenu->addAction(QString());
  PopiSprachausgabe->setShortcut(QKeySequence(Qt::Key_F12));
  PopiDetails = PopupMenu->addAction(QString());
  PopiDetails->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  PopupMenu->addSeparator();
  PopiKopieren = PopupMenu->addAction(QString());
  PopiKopieren->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  // Added to the dialog with window context, the F12, Ctrl+D and Ctrl+C shortcuts work wherever
  // the focus is in the window, not only while the menu is open.
  for (QAction* action : {PopiSprachausgabe, PopiDetails, PopiKopieren}) {
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
  }
  GegenListe->List()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(GegenListe->List(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& point) {
            // The request position is in viewport coordinates, so it is mapped from the viewport
            // to place the menu at the pointer.
            PopupMenu->popup(GegenListe->List()->viewport()->mapToGlobal(point));
          });

  connect(Playbutton, &QPushButton::clicked, this, &TWBAnzeigeDialog::PlaybuttonClick);
  connect(Detailbutton, &QPushButton::clicked, this, &TWBAnzeigeDialog::DetailbuttonClick);
  connect(GegenListe, &toolkit::THeaderListBox::rowDoubleClicked, this,
          &TWBAnzeigeDialog::DetailbuttonClick);
  connect(PopiSprachausgabe, &QAction::triggered, this, &TWBAnzeigeDialog::PlaybuttonClick);
  connect(PopiDetails, &QAction::triggered, this, &TWBAnzeigeDialog::DetailbuttonClick);
  connect(PopiKopieren, &QAction::triggered, this, &TWBAnzeigeDialog::KopierenClick);
  // The right button closes the window with accept and is the default, so Enter on the list closes
  // the window.
  connect(buttonbox, &toolkit::TButtonBar::rightClicked, this, &QDialog::accept);
  buttonbox->RightButton()->setDefault(true);
}

void TWBAnzeigeDialog::SetCaptions() {
  setWindowTitle(Caption(kCaptionText));
  Playbutton->setText(Caption(kSpeakCaptionText));
  Playbutton->setToolTip(Caption(kSpeechText) + QStringLiteral(" (F12)"));
  Detailbutton->setText(Caption(kDetailCaptionText));
  Detailbutton->setToolTip(Caption(kDetailHintText));
  PopiSprachausgabe->setText(Caption(kSpeechText));
  PopiDetails->setText(Caption(kShowDetailsText));
  PopiKopieren->setText(Caption(kCopyText));
  SetButtonLayout(laSchliessen);
}

void TWBAnzeigeDialog::Prepare(const EntryDetails& details, PronounceWord pronounce) {
  // Captions and the close layout are set anew on every Prepare, so a reused dialog picks up the
  // current texts.
  SetCaptions();
  pronounce_ = std::move(pronounce);
  wordType_ = details.wordType;
  searchSide_ = details.searchSide;
  Playbutton->setVisible(true);
  // Speech has to be enabled in the main window and is never offered in the tabbed layout; in that
  // case the button stays visible but disabled.
  Playbutton->setEnabled(details.speechEnabled && !details.tabbedLayout);
  Detailbutton->setVisible(!details.tabbedLayout);
  Wortartlabel->setText(toolkit::FromAnsi(details.wordTypeName));
  MutterspracheLabel->setText(toolkit::FromAnsi(details.searchLanguage));
  MutterLabel->setText(toolkit::FromAnsi(details.headword));

  GegenListe->SetCaption(0, toolkit::FromAnsi(details.otherLanguage));
  GegenListe->SetCaption(1, toolkit::FromAnsi(details.searchLanguage));
  const int width = GegenListe->ListWidth();
  GegenListe->SetSectionWidth(0, width / 3);
  // For a list width of 600 the sections get 200 and 405, five more than the width in total.
  GegenListe->SetSectionWidth(1, width - width / 3 + 5);
  // rows_ and the list are filled from the same rows in the same order, so a list row number
  // indexes rows_.
  rows_ = details.reverseRows;
  GegenListe->Clear();
  for (const std::string& row : rows_) GegenListe->AddRow(toolkit::FromAnsi(row), 0);
  GegenListe->List()->setFocus();
}

int TWBAnzeigeDialog::SettledRow(int noticeNumber, int noticeLines) {
  int row = GegenListe->CurrentRow();
  // A single row counts as chosen even when unselected, and it becomes the current row so the list
  // shows it.
  if (row < 0 && GegenListe->Count() == 1) {
    row = 0;
    GegenListe->SetCurrentRow(row);
  }
  // This check also catches an empty list; the caller supplies the notice text and its line count.
  if (row < 0 || row >= static_cast<int>(rows_.size())) {
    ShowMessage(kNoticeCaptionNumber, Forms().LookupText(noticeNumber), noticeLines, true);
    return -1;
  }
  return row;
}

void TWBAnzeigeDialog::PlaybuttonClick() {
  // An empty list gets its own one-line notice before the row is settled.
  if (rows_.empty()) {
    ShowMessage(kNoticeCaptionNumber, Forms().LookupText(kNothingToSpeakNotice), 1, true);
    return;
  }
  const int row = SettledRow(kChooseRowToSpeakNotice, 2);
  if (row < 0) return;
  // The reverse list's first column holds the other side's words: the
  // foreign word when the search side is the mother tongue.
  const std::optional<std::string> word =
      Column(rows_[row], searchSide_ == dictionary::Side::kMother ? 1 : 2);
  // A row without "|", or a dialog prepared without a pronounce function, speaks nothing.
  if (word && pronounce_) pronounce_(*word, wordType_);
}

void TWBAnzeigeDialog::DetailbuttonClick() {
  const int row = SettledRow(kChooseRowNotice, 2);
  if (row < 0) return;
  const std::optional<std::string> details = Column(rows_[row], 2);
  // A row without "|" shows nothing, not even a notice.
  if (!details) return;
  Meldungsfenster(*details, Forms().LookupText(kDetailsNoticeCaption), DetailNoticeLines(*details),
                  true, false);
}

void TWBAnzeigeDialog::KopierenClick() {
  const int row = SettledRow(kChooseRowToCopyNotice, 2);
  if (row < 0) return;
  const std::optional<std::string> word = Column(rows_[row], 1);
  if (!word) return;
  // The first column, cut to kClipboardLimit bytes, replaces the clipboard text.
  QGuiApplication::clipboard()->setText(toolkit::FromAnsi(word->substr(0, kClipboardLimit)));
}

}  // namespace rure::shell
