/*
 * Shows a filter-builder dialog whose state lives behind host_.dialogProc: the view holds no
 * filter state of its own. The constructor builds lists, buttons, the entry box and an optional
 * status bar from the model's texts. Each user action becomes a Windows-style message through
 * Send, after which Refresh reads the entry, caret and result back. refreshing_ keeps the widget
 * signals raised while Refresh writes model values into widgets from being sent straight back.
 * StatusBarView asks its own window procedure for a StatusBarPaint on every paint and reports
 * mouse buttons to it, and WriteState mirrors the visible state into a file for tests.
 */
#include "driver/ui/qt/filter_view.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTextStream>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace qrd::ui {
namespace {

// Windows colours are 0x00BBGGRR, so red is the low byte: 0x0000FF gives pure red, and 0x808080
// gives grey (128, 128, 128).
QColor FromWindowsColour(uint32_t value) {
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

// List lines are tab-separated columns; each column starts at its tab stop
// (dialog units: a quarter of the average character width).
class TabStopDelegate : public QStyledItemDelegate {
 public:
  // stops are dialog units copied from the model's 0-terminated tab-stop array, one per column
  // after the first.
  TabStopDelegate(std::vector<int32_t> stops, QObject* parent)
      : QStyledItemDelegate(parent), stops_(std::move(stops)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The item's background and selection are drawn with the text cleared; each tab-separated
    // column is then drawn by hand at its own stop.
    QStyleOptionViewItem blank = option;
    initStyleOption(&blank, index);
    const QStringList columns = blank.text.split('\t');
    blank.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &blank, painter);
    const int unit = option.fontMetrics.averageCharWidth();
    painter->save();
    painter->setPen(option.palette.color(option.state & QStyle::State_Selected
                                             ? QPalette::HighlightedText
                                             : QPalette::Text));
    for (int i = 0; i < columns.size(); ++i) {
      // Column 0 sits at 2 pixels and column i at stops_[i-1] quarter-character units, so a stop
      // of 40 with an average width of 6 gives 60 and a cell starting 62 pixels in; columns beyond
      // the stops start at 0.
      const int x = i == 0 ? 2 : (i - 1 < static_cast<int>(stops_.size()) ? stops_[i - 1] * unit / 4
                                                                          : 0);
      QRect cell = option.rect.adjusted(x + 2, 0, 0, 0);
      painter->drawText(cell, Qt::AlignVCenter | Qt::AlignLeft, columns[i]);
    }
    painter->restore();
  }

 private:
  std::vector<int32_t> stops_;
};

}  // namespace

StatusBarView::StatusBarView(void* window, WindowProc proc, QWidget* parent)
    : QWidget(parent), window_(window), proc_(proc) {
  // Named by its control id, like every other control this view creates.
  setObjectName("2001");
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The bar's height is fixed from the model's paint description, or 24 pixels when the procedure
  // returns none.
  const auto* paint =
      reinterpret_cast<const StatusBarPaint*>(proc_(window_, kSbGetPaint, 0, 0));
  setFixedHeight(paint != nullptr ? paint->height : 24);
}

QString StatusBarView::text() const {
  // Read fresh from the model on each call, since the bar keeps no copy of its text.
  const auto* paint = reinterpret_cast<const StatusBarPaint*>(proc_(window_, kSbGetPaint, 0, 0));
  return paint != nullptr ? QString::fromLatin1(paint->text) : QString();
}

void StatusBarView::paintEvent(QPaintEvent*) {
  const auto* paint = reinterpret_cast<const StatusBarPaint*>(proc_(window_, kSbGetPaint, 0, 0));
  if (paint == nullptr) return;
  QPainter painter(this);
  const QRect all = rect();
  painter.fillRect(all, FromWindowsColour(paint->background));
  const QColor light = FromWindowsColour(paint->highlight);
  const QColor dark = FromWindowsColour(paint->shadow);
  // 1000 raised, 1001 sunken, 1002 a plain line.
  const QRect inner = all.adjusted(2, 2, -3, -3);
  // Style 1002 draws only a black line along the top edge; 1000 is raised, and any other value
  // draws sunken, with the light and dark pens swapped.
  if (paint->frameStyle == 1002) {
    painter.setPen(Qt::black);
    painter.drawLine(all.topLeft(), all.topRight());
  } else {
    const bool raised = paint->frameStyle == 1000;
    painter.setPen(raised ? light : dark);
    painter.drawLine(inner.topLeft(), inner.topRight());
    painter.drawLine(inner.topLeft(), inner.bottomLeft());
    painter.setPen(raised ? dark : light);
    painter.drawLine(inner.bottomLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomRight());
  }
  QFont font(QString::fromLatin1(paint->font.faceName));
  // The pixel size is the font height, clamped up to 8, plus 2: a height of 12 gives 14, while 0
  // or a negative height gives 10.
  font.setPixelSize(std::max(paint->font.height, 8) + 2);
  font.setWeight(paint->font.weight >= 700 ? QFont::Bold : QFont::Normal);
  font.setItalic(paint->font.italic != 0);
  font.setUnderline(paint->font.underline != 0);
  font.setStrikeOut(paint->font.strikeOut != 0);
  painter.setFont(font);
  painter.setPen(FromWindowsColour(paint->textColour));
  // Fixed insets of 12 pixels left and right and 5 top and bottom; the size clamps at 0 on a bar
  // too small for them.
  const QRect textRect(12, 5, std::max(0, width() - 24), std::max(0, height() - 10));
  painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   QString::fromLatin1(paint->text));
}

void StatusBarView::mouseReleaseEvent(QMouseEvent* event) {
  // Buttons other than left, middle and right map to 0 and are not reported.
  const uint32_t message = event->button() == Qt::LeftButton    ? kWmLButtonUp
                           : event->button() == Qt::MiddleButton ? kWmMButtonUp
                           : event->button() == Qt::RightButton  ? kWmRButtonUp
                                                                 : 0;
  if (message != 0) proc_(window_, message, 0, 0);
}

void StatusBarView::mouseDoubleClickEvent(QMouseEvent* event) {
  const uint32_t message = event->button() == Qt::LeftButton    ? kWmLButtonDblClk
                           : event->button() == Qt::MiddleButton ? kWmMButtonDblClk
                           : event->button() == Qt::RightButton  ? kWmRButtonDblClk
                                                                 : 0;
  if (message != 0) proc_(window_, message, 0, 0);
}

FilterView::FilterView(const FilterViewHost& host, QWidget* parent)
    : QDialog(parent), host_(host) {
  // Control id 0 asks the model for the dialog's caption.
  setWindowTitle(QString::fromLatin1(reinterpret_cast<const char*>(Send(kFdGetText, 0))));
  QFont font("Arial");
  font.setPointSize(9);
  setFont(font);
  QPalette face = palette();
  face.setColor(QPalette::Window, FromWindowsColour(kColourButtonFace));
  face.setColor(QPalette::Button, FromWindowsColour(kColourButtonFace));
  setPalette(face);
  setAutoFillBackground(true);

  // Template 101 adds the order list and the Execute, Count and Test buttons; any other id gets
  // Go, Test Syntax and the three group captions instead.
  const bool withOrders = host.templateId == 101;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 8, 8, 0);
  auto* grid = new QGridLayout;
  outer->addLayout(grid);

  // Captions prefer the model's text and fall back to the built-in one; registering them in
  // controls_ makes them visible to Control and WriteState.
  auto caption = [this](uint32_t id, const char* fallback) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::number(id));
    const QString text = ModelText(id);
    label->setText(text.isEmpty() ? QString::fromLatin1(fallback) : text);
    controls_.insert(id, label);
    return label;
  };
  grid->addWidget(caption(kIdCaptionFields, "Field List"), 0, 0);
  grid->addWidget(caption(kIdCaptionFunctions, "Functions"), 0, 1);
  grid->addWidget(MakeList(kIdFieldList), 1, 0);
  grid->addWidget(MakeList(kIdFunctionList), 1, 1);
  Control(kIdFieldList)->setMinimumWidth(withOrders ? 214 : 280);
  Control(kIdFunctionList)->setMinimumWidth(withOrders ? 114 : 144);
  if (withOrders) {
    grid->addWidget(caption(kIdCaptionOrders, "Index Tag          Expression"), 0, 2);
    grid->addWidget(MakeList(kIdOrderList), 1, 2);
    Control(kIdOrderList)->setMinimumWidth(252);
  }

  // Operators, joiners and the operations.
  auto* buttons = new QGridLayout;
  // Operators fill a three-column grid in order: slot / 3 is the row and slot % 3 the column, so
  // "<=" (slot 3) lands at row 1, column 0. The joiners then take column 3.
  const std::pair<uint32_t, const char*> operators[] = {
      {kIdEqual, "="},       {kIdLess, "<"},        {kIdGreater, ">"},
      {kIdLessEqual, "<="},  {kIdGreaterEqual, ">="}, {kIdNotEqual, "<>"},
      {kIdContains, "$"},    {kIdOpenParen, "("},   {kIdCloseParen, ")"}};
  int slot = 0;
  for (const auto& [id, text] : operators) {
    buttons->addWidget(MakeButton(id, QString::fromLatin1(text)), slot / 3, slot % 3);
    ++slot;
  }
  buttons->addWidget(MakeButton(kIdAnd, ".AND."), 0, 3);
  buttons->addWidget(MakeButton(kIdOr, ".OR."), 1, 3);
  buttons->addWidget(MakeButton(kIdNot, ".NOT."), 2, 3);
  auto* operations = new QVBoxLayout;
  if (withOrders) {
    operations->addWidget(MakeButton(kIdExecute, "&Execute"));
    operations->addWidget(MakeButton(kIdCount, "&Count"));
    operations->addWidget(MakeButton(kIdTest, "&Test"));
  } else {
    operations->addWidget(MakeButton(kIdGo, "&Go"));
    operations->addWidget(MakeButton(kIdTest, "&Test Syntax"));
  }
  operations->addWidget(MakeButton(kIdCancel, "Cancel"));
  auto* row = new QHBoxLayout;
  if (!withOrders) {
    auto* labels = new QVBoxLayout;
    labels->addWidget(caption(kIdCaptionOperators, "Operators"));
    labels->addWidget(caption(kIdCaptionJoiners, "Joiners"));
    labels->addWidget(caption(kIdCaptionOperations, "Operations"));
    row->addLayout(labels);
  }
  row->addLayout(buttons);
  row->addStretch();
  row->addLayout(operations);
  outer->addLayout(row);

  // 255 characters stay well within the 16-bit halves that carry caret positions in kFdSetEntry.
  entry_ = new QLineEdit(this);
  entry_->setObjectName(QString::number(kIdEntry));
  entry_->setMaxLength(255);
  controls_.insert(kIdEntry, entry_);
  entry_->installEventFilter(this);
  entry_->setMouseTracking(true);
  outer->addWidget(entry_);
  // All three signals send the entry's text and selection; SendEntry drops them while Refresh is
  // writing model values into the box.
  connect(entry_, &QLineEdit::textEdited, this, [this] { SendEntry(); });
  connect(entry_, &QLineEdit::cursorPositionChanged, this, [this] { SendEntry(); });
  connect(entry_, &QLineEdit::selectionChanged, this, [this] { SendEntry(); });

  // The status bar exists only when the model returns a non-null bar window.
  if (void* bar = reinterpret_cast<void*>(Send(kFdStatusBar))) {
    statusBar_ = new StatusBarView(bar, host_.statusProc, this);
    outer->addWidget(statusBar_);
  }
  // Refresh runs once the entry exists, so the box opens with the model's text and caret.
  Refresh();
  entry_->setFocus();
}

intptr_t FilterView::Send(uint32_t message, uintptr_t wParam, intptr_t lParam) const {
  return host_.dialogProc(host_.dialog, message, wParam, lParam);
}

QString FilterView::ModelText(uint32_t id) const {
  const auto* text = reinterpret_cast<const char*>(Send(kFdGetText, id));
  return text != nullptr ? QString::fromLatin1(text) : QString();
}

// The items are read from the model only here; Refresh never reloads them.
QListWidget* FilterView::MakeList(uint32_t id) {
  auto* list = new QListWidget(this);
  list->setObjectName(QString::number(id));
  controls_.insert(id, list);
  const intptr_t count = Send(kFdListCount, id);
  for (intptr_t i = 0; i < count; ++i) {
    list->addItem(QString::fromLatin1(reinterpret_cast<const char*>(Send(kFdListItem, id, i))));
  }
  // The tab-stop delegate is installed only when the model returns a stop array.
  if (const auto* stops = reinterpret_cast<const int32_t*>(Send(kFdTabStops, id))) {
    std::vector<int32_t> values;
    for (; *stops != 0; ++stops) values.push_back(*stops);
    list->setItemDelegate(new TabStopDelegate(values, list));
  }
  // This runs before the signals are connected, so the initial selection is not echoed back; -1
  // leaves no current row.
  list->setCurrentRow(static_cast<int>(Send(kFdGetListSelection, id)));
  list->setMouseTracking(true);
  list->installEventFilter(this);
  list->viewport()->installEventFilter(this);
  // A row change stores the selection in the model, sends the list-repaint message with the list
  // id, then reloads the model's state.
  connect(list, &QListWidget::currentRowChanged, this, [this, id](int row) {
    if (refreshing_) return;
    Send(kFdSetListSelection, id, row);
    // The list repaints with its new selection.
    Send(kWmCtlColorListBox, 0, id);
    Refresh();
  });
  // The clicked row is stored before the double-click notification, so the dialog acts on that
  // row.
  connect(list, &QListWidget::itemDoubleClicked, this, [this, id, list](QListWidgetItem* item) {
    Send(kFdSetListSelection, id, list->row(item));
    Command(id, kLbnDblClk);
  });
  return list;
}

QPushButton* FilterView::MakeButton(uint32_t id, const QString& fallback) {
  auto* button = new QPushButton(this);
  button->setObjectName(QString::number(id));
  const QString text = ModelText(id);
  // The operations get access keys on their first letter; operators and
  // joiners keep their captions as they are.
  const bool operation = id == kIdCancel || (id >= kIdExecute && id <= kIdTest);
  if (text.isEmpty() || (id >= kIdLessEqual && id <= kIdCloseParen)) {
    button->setText(fallback);
  } else {
    button->setText(operation ? "&" + text : text);
  }
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::NoFocus);  // the caret stays in the entry box
  button->installEventFilter(this);
  controls_.insert(id, button);
  connect(button, &QPushButton::clicked, this, [this, id] { Command(id, kBnClicked); });
  return button;
}

void FilterView::Command(uint32_t id, uint32_t notification) {
  // Count and Execute show the wait cursor for as long as the synchronous WM_COMMAND takes.
  const bool slow = id == kIdCount || id == kIdExecute;
  if (slow) QApplication::setOverrideCursor(Qt::WaitCursor);
  // A double click on the field list (1004, notification 2) sends 1004 | 2 << 16 = 0x203EC.
  Send(kWmCommand, id | (notification << 16), 0);
  if (slow) QApplication::restoreOverrideCursor();
  Refresh();
}

void FilterView::SendEntry() {
  if (refreshing_) return;
  // With no selection, start and end are both the caret. If "5" in "A>5" is selected, start is 2
  // and end is 3, and the message carries 2 | 3 << 16.
  uint32_t start = static_cast<uint32_t>(entry_->cursorPosition());
  uint32_t end = start;
  if (entry_->hasSelectedText()) {
    start = static_cast<uint32_t>(entry_->selectionStart());
    end = start + static_cast<uint32_t>(entry_->selectedText().size());
  }
  // The Latin-1 buffer lives only until this function returns, so the model must copy the text
  // during Send.
  const QByteArray text = entry_->text().toLatin1();
  Send(kFdSetEntry, start | (end << 16), reinterpret_cast<intptr_t>(text.constData()));
  WriteState();
}

void FilterView::Refresh() {
  // Set before touching the entry, so the text and cursor signals raised below are ignored by
  // SendEntry.
  refreshing_ = true;
  const QString text = ModelText(kIdEntry);
  // The text is replaced only when it differs, because setText also moves the caret.
  if (entry_->text() != text) entry_->setText(text);
  const auto selection = static_cast<uint32_t>(Send(kFdGetEntrySelection));
  // The low 16 bits hold the start and the high 16 the end; equal halves mean a plain caret.
  const int start = static_cast<int>(selection & 0xFFFF);
  const int end = static_cast<int>(selection >> 16);
  if (start == end) {
    entry_->setCursorPosition(start);
  } else {
    entry_->setSelection(start, end - start);
  }
  if (Send(kFdFocus) == kIdEntry) entry_->setFocus();
  refreshing_ = false;
  if (statusBar_ != nullptr) statusBar_->update();
  WriteState();
  // -1 keeps the dialog open, 1 accepts and 0 rejects; any other value also leaves it open.
  const intptr_t result = Send(kFdResult);
  if (result == 1) {
    QDialog::done(QDialog::Accepted);
  } else if (result == 0) {
    QDialog::done(QDialog::Rejected);
  }
}

void FilterView::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Deferred to the event loop, so the state file is written after the window has been shown.
  QTimer::singleShot(0, this, [this] { WriteState(); });
}

// For tests of the real window: when QRD_FILTER_VIEW_STATE_FILE names a
// file, what the dialog shows is written there after every change, with the
// screen position of each control's centre and of the lists' first rows.
void FilterView::WriteState() const {
  const QString path = qEnvironmentVariable("QRD_FILTER_VIEW_STATE_FILE");
  if (path.isEmpty()) return;
  // The state goes to a ".new" file first and is then renamed over the old one, so a reader sees
  // only complete files.
  QFile file(path + ".new");
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  QTextStream out(&file);
  const auto selection = static_cast<uint32_t>(Send(kFdGetEntrySelection));
  out << "shown=" << (isVisible() ? 1 : 0) << "\n";
  out << "title=" << windowTitle() << "\n";
  out << "entry=" << ModelText(kIdEntry) << "\n";
  // Only the start of the selection is written as the caret.
  out << "caret=" << (selection & 0xFFFF) << "\n";
  out << "status=" << (statusBar_ != nullptr ? statusBar_->text() : QString()) << "\n";
  for (auto it = controls_.begin(); it != controls_.end(); ++it) {
    const QPoint centre = it.value()->mapToGlobal(it.value()->rect().center());
    out << "control." << it.key() << "=" << centre.x() << " " << centre.y() << "\n";
    if (auto* list = qobject_cast<QListWidget*>(it.value())) {
      // At most the first four rows of each list are recorded.
      for (int row = 0; row < std::min(list->count(), 4); ++row) {
        const QPoint at =
            list->viewport()->mapToGlobal(list->visualItemRect(list->item(row)).center());
        out << "row." << it.key() << "." << row << "=" << at.x() << " " << at.y() << "\n";
      }
    }
  }
  out.flush();
  file.close();
  QFile::remove(path);
  QFile::rename(path + ".new", path);
}

void FilterView::reject() {
  // Escape and the window's close button cancel like the Cancel button.
  if (Send(kFdResult) == -1) Command(kIdCancel, kBnClicked);
  if (Send(kFdResult) != -1) QDialog::reject();
}

bool FilterView::eventFilter(QObject* watched, QEvent* event) {
  QObject* control = watched;
  // Mouse events on a list arrive at its viewport; they are credited to the list, whose object
  // name holds the id.
  if (auto* widget = qobject_cast<QWidget*>(watched);
      widget != nullptr && widget->objectName() == "qt_scrollarea_viewport") {
    control = widget->parent();
  }
  bool known = false;
  // Watched objects whose names are not numbers are not controls and go straight to the base
  // class.
  const uint32_t id = control->objectName().toUInt(&known);
  if (!known) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove ||
      event->type() == QEvent::HoverMove) {
    // The dialog's cursor-setting message names the control under the mouse.
    Send(kWmSetCursor, id);
    if (statusBar_ != nullptr) statusBar_->update();
    WriteState();
  } else if (event->type() == QEvent::KeyPress && qobject_cast<QListWidget*>(control) != nullptr) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space) {
      // Space in a list is offered to the dialog as WM_VKEYTOITEM with the list's id; -2 means the
      // dialog handled it, so the key is consumed after a refresh, and any other reply lets the
      // list act on it normally.
      const intptr_t handled = Send(kWmVKeyToItem, kVkSpace, static_cast<intptr_t>(id));
      if (handled == -2) {
        Refresh();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void FilterView::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // The dialog's paint message follows Qt's own painting.
  Send(kWmPaint);
  // After each paint the dialog gets its private message and draws the
  // three-dimensional frames around the lists and the entry box.
  QTimer::singleShot(0, this, [this] {
    // Nonzero from the dialog asks for the frames. Only controls that are QFrames take the sunken
    // panel style, and an id absent from the template gives null and is skipped.
    if (Send(kMsgDrawFrames) == 0) return;
    for (uint32_t id : {kIdFieldList, kIdFunctionList, kIdOrderList, kIdEntry}) {
      if (auto* frame = qobject_cast<QFrame*>(Control(id))) {
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      }
    }
  });
}

}  // namespace qrd::ui
