// The main window's lookups: keys of the search edit, the typing timer, the
// full lookup on Enter (F24), the result list's selection and copying.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include "app/lookup/hit_count.h"
#include "app/lookup/start_lookup.h"
#include "app/lookup/word_type_filter.h"
#include "app/shell/forms/meldung_dialog.h"
#include "app/shell/forms/wbuch_dialog.h"
#include "app/shell/window/copy_translation.h"
#include "app/toolkit/ansi_text.h"

namespace rure::shell {

bool TWBuchDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit() && event->type() == QEvent::ShortcutOverride &&
      IsWindowShortcutInEdit(static_cast<QKeyEvent*>(event))) {
    // The edit would take Ctrl+U (erase the line) and Ctrl+C (copy its own
    // text) for itself; the window's meaning wins, handled on key down.
    event->accept();
    return true;
  }
  if (watched == Edit() && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (SuchEditKeyDown(key)) return true;
    SuchEditKeyPress(key);
  } else if (watched == Trefferlabel && event->type() == QEvent::MouseButtonPress) {
    TrefferlabelClick();
  } else if (watched == FilterLabel && event->type() == QEvent::MouseButtonPress) {
    FilterLabelClick();
  }
  return QWidget::eventFilter(watched, event);
}

bool TWBuchDialog::IsWindowShortcutInEdit(const QKeyEvent* event) const {
  if (event->modifiers() != Qt::ControlModifier) return false;
  if (event->key() == Qt::Key_U) return true;
  if (event->key() == Qt::Key_C) {
    // Text the user marked in the edit is copied as usual; the whole text
    // that a lookup left selected is not the user's choice.
    const bool ownSelection = Edit()->hasSelectedText() && !editSelectedByLookup_;
    return ErgebnisListe->CurrentRow() >= 0 && !ownSelection;
  }
  return false;
}

bool TWBuchDialog::SuchEditKeyDown(QKeyEvent* event) {
  TastenTimer->stop();
  session_.abortFlag = true;
  if (IsWindowShortcutInEdit(event)) {
    if (event->key() == Qt::Key_U) {
      ShowEntryDetails();  // "Umkehrsuche"
    } else {
      CopyTranslation();
    }
    return true;
  }
  const int rows = ErgebnisListe->Count();
  const int row = ErgebnisListe->CurrentRow();
  if (event->key() == Qt::Key_Up && rows > 0 && row > 0) {
    ErgebnisListe->SetCurrentRow(row - 1);
    ErgebnisListeClick();
    return true;
  }
  if (event->key() == Qt::Key_Down && rows > 0 && row < rows - 1) {
    ErgebnisListe->SetCurrentRow(row + 1);  // the first row when none is selected
    ErgebnisListeClick();
    return true;
  }
  return false;
}

void TWBuchDialog::SuchEditKeyPress(QKeyEvent* event) {
  // Characters only: keys that type nothing (arrows, shifts) and the focus
  // keys do not start the automatic lookup.
  if (event->text().isEmpty() || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    return;
  }
  if (!settings_.seek) return;
  TastenTimer->setInterval(settings_.interval);
  TastenTimer->start();
}

void TWBuchDialog::TastenTimerTimer() {
  TastenTimer->stop();
  RunLookup([this] { lookup::AutomaticLookup(session_); }, LookupKind::kAutomatic);
}

void TWBuchDialog::StartLookup() {
  RunLookup([this] { lookup::StartLookup(session_); }, LookupKind::kFull);
}

void TWBuchDialog::FilterAusButtonClick() {
  RunLookup([this] { lookup::ClearWordTypeFilter(session_); }, LookupKind::kFull);
}

void TWBuchDialog::RunLookup(const std::function<void()>& lookup, LookupKind kind) {
  if (lookupRunning_ && kind == LookupKind::kAutomatic) {
    // The typing timer fired while another lookup runs or its notice is
    // open: that lookup already covers the typed text. The automatic lookup
    // never becomes a full one, so it never brings a notice of its own.
    return;
  }
  if (lookupRunning_) {
    // The running lookup lets events through between its entries: a full
    // lookup asked for now (Enter, the search button) stops it and runs
    // after it instead of reading the table under its feet.
    session_.abortFlag = true;
    pendingFullLookup_ = true;
    return;
  }
  RunOneLookup(lookup);
  if (pendingFullLookup_) {
    pendingFullLookup_ = false;
    StartLookup();
  }
  if (pendingClose_) {
    pendingClose_ = false;
    close();
  }
}

void TWBuchDialog::RunOneLookup(const std::function<void()>& lookup) {
  lookupRunning_ = true;
  const std::string before = toolkit::ToAnsi(Edit()->text());
  editTextBeforeLookup_ = before;
  session_.editText = before;
  session_.windowVisible = isVisible();
  // Drawing is frozen while the list fills; whatever happens, it resumes
  // and the next lookup may run.
  struct Resume {
    TWBuchDialog* window;
    ~Resume() {
      window->setUpdatesEnabled(true);
      window->lookupRunning_ = false;
      if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    }
  } resume{this};
  setUpdatesEnabled(false);
  try {
    lookup();
  } catch (...) {
    // The list shows what the lookup left before the error is reported.
    setUpdatesEnabled(true);
    ShowSession(before);
    throw;
  }
  setUpdatesEnabled(true);
  ShowSession(before);
  Edit()->setFocus();
  emit lookupFinished();
}

void TWBuchDialog::ConnectSession() {
  session_.processPendingMessages = [] { QCoreApplication::processEvents(); };
  session_.showWaitCursor = [](bool waiting) {
    if (waiting) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
  };
  // The list shows what was found before the notice comes up.
  session_.showNotice = [this](const std::string& text) {
    setUpdatesEnabled(true);
    ShowSession(editTextBeforeLookup_);
    ShowMessage(kNoticeCaptionNumber, text, 1, true);
  };
}

void TWBuchDialog::ShowSession(const std::string& editTextBefore) {
  ErgebnisListe->Clear();
  for (const lookup::ResultRow& row : session_.results.Rows()) {
    ErgebnisListe->AddRow(toolkit::FromAnsi(row.text), row.datum);
  }
  ErgebnisListe->SetCaption(0, toolkit::FromAnsi(session_.header1));
  ErgebnisListe->SetCaption(1, toolkit::FromAnsi(session_.header2));
  ErgebnisListe->SetCurrentRow(session_.selectedRow);
  Trefferlabel->setText(toolkit::FromAnsi(session_.hitCountLabel));
  ShowEntryLabels();
  ShowFilterState();
  if (session_.editText != editTextBefore) Edit()->setText(toolkit::FromAnsi(session_.editText));
  if (session_.editTextSelected) {
    Edit()->selectAll();
    editSelectedByLookup_ = true;  // after selectionChanged, which clears it
    session_.editTextSelected = false;
  }
}

void TWBuchDialog::ErgebnisListeClick() {
  lookup::SelectResultRow(session_, ErgebnisListe->CurrentRow());
  ShowEntryLabels();
}

void TWBuchDialog::ErgebnisListeEnter() {
  if (ErgebnisListe->Count() == 0) Edit()->setFocus();
}

void TWBuchDialog::TrefferlabelClick() {
  if (words_.service) session_.removeSquareNotes = !session_.removeSquareNotes;
}

void TWBuchDialog::SuchRegisterChange(int index) {
  session_.searchSide = index == 1 ? dictionary::Side::kForeign : dictionary::Side::kMother;
  settings_.part = index == 1 ? 2 : 1;
  StartLookup();
}

void TWBuchDialog::CopyTranslation() {
  const int row = ErgebnisListe->CurrentRow();
  if (row < 0 || row >= session_.results.Count()) return;
  const std::optional<std::string> translation =
      TranslationToCopy(session_.results.Row(row).text);
  if (!translation) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(toolkit::FromAnsi(*translation));
}

void TWBuchDialog::ShowEntryLabels() {
  // A long entry ends with "..." inside its label instead of running under
  // the next speech button or past the window's edge; the hint shows it all.
  auto show = [](QLabel* label, const std::string& text) {
    const QString full = toolkit::FromAnsi(text);
    label->setToolTip(full);
    label->setText(label->fontMetrics().elidedText(full, Qt::ElideRight, label->width()));
  };
  show(Eintrag1Label, session_.entryLabel1);
  show(Eintrag2Label, session_.entryLabel2);
}

void TWBuchDialog::ShowIdleEntryLabels() {
  session_.entryLabel1 = session_.entryLabel2 = Text(lookup::kNoSelectionText.number);
  ShowEntryLabels();
}

void TWBuchDialog::ShowFilterState() {
  FilterLabel->setText(toolkit::FromAnsi(lookup::FilterLabelText(session_)));
  FilterAusButton->setEnabled(session_.wordTypeFilter != 0);
  if (tabbed_) {
    // The toggle offers what a click does next.
    const bool set = session_.wordTypeFilter != 0;
    tabbed_->ShowFilterToggle(set);
    tabbed_->FilterMMButton->setText(toolkit::FromAnsi(Text(set ? 3006 : 3005)));
    tabbed_->FilterMMButton->setToolTip(toolkit::FromAnsi(Text(set ? 30012 : 30011)));
  }
}

void TWBuchDialog::ShowIdleHitCount() {
  session_.hitCountLabel = Text(lookup::kIdleLookupText.number);
  Trefferlabel->setText(toolkit::FromAnsi(session_.hitCountLabel));
}

void TWBuchDialog::keyPressEvent(QKeyEvent* event) {
  FormKeyDown(event);
  if (!event->isAccepted()) QWidget::keyPressEvent(event);
}

void TWBuchDialog::FormKeyDown(QKeyEvent* event) {
  // The application's key hook turns Enter into F24.
  if (event->key() == Qt::Key_F24) {
    event->accept();
    // The typing timer stops before the lookup: it must not fire while the
    // lookup's notice is open and look the same text up again.
    TastenTimer->stop();
    StartLookup();
    // The key then reaches the edit like any other: the typing timer stops,
    // so no automatic lookup of the same text undoes the full one.
    if (Edit()->hasFocus()) SuchEditKeyDown(event);
    return;
  }
  event->ignore();
}

}  // namespace rure::shell
