/*
 * Runs the options dialog. The constructor creates, names and places every control, and links the
 * interval field to its scroll bar. Prepare fills the language and font lists and the settings,
 * switches the three global shortcuts off and sets the captions. StoreChoices writes the controls
 * back into the settings, and ChosenLanguageLetter reads the language row. done restores each
 * shortcut's active state as Prepare found it, whatever the result.
 */
#include "app/shell/forms/optionen_dialog.h"

#include <QFontDatabase>
#include <QIntValidator>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <string>

#include "app/toolkit/ansi_text.h"
#include "formats/dialog_texts/dialog_language.h"

namespace rure::shell {
namespace {

// Text numbers of the captions, each looked up in the dialog language through Forms().
constexpr int kCaptionText = 98100;
constexpr int kHotKeyCheckText = 98101;
constexpr int kHotkey0Text = 98102;
constexpr int kHotkey1Text = 98103;
constexpr int kHotkey2Text = 98104;
constexpr int kDirektsucheText = 98105;
constexpr int kSVLabel1Text = 98106;
constexpr int kSVLabel2Text = 98107;
constexpr int kFontGroupText = 98108;
constexpr int kAutoStartText = 98109;
constexpr int kTrayText = 98110;
constexpr int kSprachText = 98111;
constexpr int kEndText = 98112;
constexpr int kDialogspracheText = 98113;
constexpr int kSprachenLabelText = 98114;
constexpr int kLiveSpeechText = 98115;
// Caption of the first row of the language list; choosing it gives the German letter, like the
// German row.
constexpr int kStandardRowText = 5005;
constexpr int kOptionsHelpTopic = 1500;

// Added as the second row, right after the standard row; both rows yield kGermanLetter in
// ChosenLanguageLetter.
constexpr const char* kGermanRow = "Deutsch";
// Rows whose first letter is not their language's letter.
constexpr std::string_view kSpanishRow = "Espa\xF1ol";
constexpr std::string_view kSwedishRow = "Svensk";

// The result list's sizes to choose from.
constexpr int kFontSizes[] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24};

constexpr int kMargin = 14;
// Left edge of the shortcut fields; the labels to their left are sized from it.
constexpr int kFieldLeft = 290;
constexpr int kFieldWidth = 130;
constexpr int kRowHeight = 22;

// Each font's name beside a sample in that font.
class FontSampleDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Paints the row's background and selection with the text removed, then draws the family name
  // left-aligned in the list's font. The sample is drawn right-aligned in that family, and the
  // name's area stops short of the sample, so a long name is clipped rather than overlapping it.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    const QString family = plain.text;
    plain.text.clear();
    QStyledItemDelegate::paint(painter, plain, index);
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect area = option.rect.adjusted(4, 0, -4, 0);
    QFont sampleFont(family);
    // A font sized in pixels reports pointSize() as -1; the sample then falls back to 9 points.
    sampleFont.setPointSize(option.font.pointSize() > 0 ? option.font.pointSize() : 9);
    const int sampleWidth = QFontMetrics(sampleFont).horizontalAdvance(QString::fromLatin1(
                                TOptionenDialog::kFontSample)) + 8;
    painter->setFont(option.font);
    painter->drawText(area.adjusted(0, 0, -sampleWidth, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      family);
    painter->setFont(sampleFont);
    painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter,
                      QString::fromLatin1(TOptionenDialog::kFontSample));
    painter->restore();
  }
};

QString Caption(int number) { return toolkit::FromAnsi(Forms().LookupText(number)); }

}  // namespace

// Unparsable or empty text gives kIntervalMinimum; any number is clamped to [kIntervalMinimum,
// kIntervalMaximum], so a value above the maximum becomes the maximum. Leading and trailing spaces
// are ignored.
int IntervalOfText(const QString& text) {
  bool parsed = false;
  const int value = text.trimmed().toInt(&parsed);
  if (!parsed) return TOptionenDialog::kIntervalMinimum;
  return std::clamp(value, TOptionenDialog::kIntervalMinimum, TOptionenDialog::kIntervalMaximum);
}

TOptionenDialog::TOptionenDialog(OptionShortcuts shortcuts, QWidget* parent)
    : TOwnFenster(parent),
      HotKeyCheck(new QCheckBox(this)),
      Hotkey0Label(new QLabel(this)),
      HKGen(new toolkit::TShortcutField(this)),
      Hotkey1Label(new QLabel(this)),
      HK1mit(new toolkit::TShortcutField(this)),
      Hotkey2Label(new QLabel(this)),
      HK2mit(new toolkit::TShortcutField(this)),
      DirektsucheCheck(new QCheckBox(this)),
      SVLabel1(new QLabel(this)),
      svEdit(new QLineEdit(this)),
      SVSpin(new QScrollBar(Qt::Vertical, this)),
      SVLabel2(new QLabel(this)),
      FontGroupBox(new QGroupBox(this)),
      Fontcombo(new QComboBox(FontGroupBox)),
      FontSizeCombo(new QComboBox(FontGroupBox)),
      AutoStartCheck(new QCheckBox(this)),
      TrayCheck(new QCheckBox(this)),
      SprachCheck(new QCheckBox(this)),
      EndCheck(new QCheckBox(this)),
      LiveSpeechCheck(new QCheckBox(this)),
      DialogspracheGroup(new QGroupBox(this)),
      SprachenLabel(new QLabel(DialogspracheGroup)),
      DialogspracheCombo(new QComboBox(DialogspracheGroup)),
      shortcuts_(shortcuts) {
  setObjectName(QStringLiteral("TOptionenDialog"));
  helpTopic = kOptionsHelpTopic;
  // Each control gets its member's name as object name, so it can be found with findChild.
  const std::pair<QWidget*, const char*> names[] = {
      {HotKeyCheck, "HotKeyCheck"},   {Hotkey0Label, "Hotkey0Label"},
      {HKGen, "HKGen"},               {Hotkey1Label, "Hotkey1Label"},
      {HK1mit, "HK1mit"},             {Hotkey2Label, "Hotkey2Label"},
      {HK2mit, "HK2mit"},             {DirektsucheCheck, "DirektsucheCheck"},
      {SVLabel1, "SVLabel1"},         {svEdit, "svEdit"},
      {SVSpin, "SVSpin"},             {SVLabel2, "SVLabel2"},
      {FontGroupBox, "FontGroupBox"}, {Fontcombo, "Fontcombo"},
      {FontSizeCombo, "FontSizeCombo"}, {AutoStartCheck, "AutoStartCheck"},
      {TrayCheck, "TrayCheck"},       {SprachCheck, "SprachCheck"},
      {EndCheck, "EndCheck"},         {LiveSpeechCheck, "LiveSpeechCheck"},
      {DialogspracheGroup, "DialogspracheGroup"},
      {SprachenLabel, "SprachenLabel"}, {DialogspracheCombo, "DialogspracheCombo"},
  };
  for (const auto& [widget, name] : names) widget->setObjectName(QString::fromLatin1(name));

  // Labels end 8 pixels before the fields: 290 - 14 - 8 = 268 pixels wide, minus the 18-pixel
  // indent below.
  const int labelWidth = kFieldLeft - kMargin - 8;
  // y walks down the dialog, each block adding its height and gap, so the blocks below appear in
  // this order on screen.
  int y = 30;
  HotKeyCheck->setGeometry(kMargin, y, kClientWidth - 2 * kMargin, 20);
  y += 24;
  // The three shortcut rows are indented 18 pixels under the check box and stand 23 pixels apart
  // (kRowHeight + 1). setBuddy lets a label's mnemonic move the focus to its field.
  for (auto [label, field] : {std::pair{Hotkey0Label, HKGen}, std::pair{Hotkey1Label, HK1mit},
                              std::pair{Hotkey2Label, HK2mit}}) {
    label->setGeometry(kMargin + 18, y + 2, labelWidth - 18, 18);
    label->setBuddy(field);
    field->setGeometry(kFieldLeft, y, kFieldWidth, 21);
    y += kRowHeight + 1;
  }
  y += 4;
  DirektsucheCheck->setGeometry(kMargin, y, kClientWidth - 2 * kMargin, 20);
  y += 24;
  SVLabel1->setGeometry(kMargin + 18, y + 2, 120, 18);
  SVLabel1->setBuddy(svEdit);
  svEdit->setGeometry(kMargin + 140, y, 48, 21);
  // Four digits at most. The validator accepts values from 0, so numbers under kIntervalMinimum
  // can be typed; editingFinished then replaces them with the clamped value.
  svEdit->setMaxLength(4);
  svEdit->setValidator(new QIntValidator(0, kIntervalMaximum, svEdit));
  SVSpin->setGeometry(kMargin + 188, y, 16, 21);
  // Same range as IntervalOfText; an arrow click moves 10, a page click 100.
  SVSpin->setRange(kIntervalMinimum, kIntervalMaximum);
  SVSpin->setSingleStep(10);
  SVSpin->setPageStep(100);
  // Up is more, as on a spin button.
  SVSpin->setInvertedAppearance(true);
  SVSpin->setInvertedControls(true);
  SVLabel2->setGeometry(kMargin + 210, y + 2, 40, 18);
  y += 28;
  FontGroupBox->setGeometry(kMargin, y, kClientWidth - 2 * kMargin, 50);
  Fontcombo->setGeometry(10, 20, 300, 22);
  // The font list shows each family beside a sample in that family (FontSampleDelegate).
  Fontcombo->setItemDelegate(new FontSampleDelegate(Fontcombo));
  // The size combo takes the rest of the group box to the right of the 300-pixel font combo, less
  // 10 pixels.
  FontSizeCombo->setGeometry(320, 20, kClientWidth - 2 * kMargin - 330, 22);
  y += 56;
  for (QCheckBox* check : {AutoStartCheck, TrayCheck, SprachCheck, EndCheck, LiveSpeechCheck}) {
    check->setGeometry(kMargin, y, kClientWidth - 2 * kMargin, 20);
    // Check boxes stand 21 pixels apart (kRowHeight - 1).
    y += kRowHeight - 1;
  }
  y += 4;
  DialogspracheGroup->setGeometry(kMargin, y, kClientWidth - 2 * kMargin, 48);
  SprachenLabel->setGeometry(10, 20, 180, 18);
  SprachenLabel->setBuddy(DialogspracheCombo);
  DialogspracheCombo->setGeometry(200, 18, kClientWidth - 2 * kMargin - 210, 22);

  connect(HotKeyCheck, &QCheckBox::clicked, this, &TOptionenDialog::HotKeyCheckClick);
  connect(DirektsucheCheck, &QCheckBox::clicked, this, &TOptionenDialog::DirektsucheCheckClick);
  // The field and the spin button follow each other.
  connect(svEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
    bool parsed = false;
    const int value = text.toInt(&parsed);
    // Values under the minimum are not passed on while typing, so the bar is not pulled to a
    // partial number. The blocker stops valueChanged from writing back into the text being edited.
    if (parsed && value >= kIntervalMinimum) {
      const QSignalBlocker blocker(SVSpin);
      SVSpin->setValue(value);
    }
  });
  // When editing ends, the text is replaced by its clamped value, so empty or out-of-range text
  // becomes a valid interval.
  connect(svEdit, &QLineEdit::editingFinished, this,
          [this] { svEdit->setText(QString::number(IntervalOfText(svEdit->text()))); });
  // Moving the bar rewrites the field; setText does not emit textEdited, so this does not loop
  // back to the bar.
  connect(SVSpin, &QScrollBar::valueChanged, this,
          [this](int value) { svEdit->setText(QString::number(value)); });
  connect(buttonbox, &toolkit::TButtonBar::leftClicked, this, &QDialog::accept);
  connect(buttonbox, &toolkit::TButtonBar::rightClicked, this, &QDialog::reject);
  // Enter in the dialog triggers OK unless another control takes it.
  buttonbox->LeftButton()->setDefault(true);
}

void TOptionenDialog::FillLanguageList(const Settings& settings,
                                       const LanguageInstalled& installed) {
  // Cleared first so repeated calls do not add rows twice; with noLanguageChange the list stays
  // empty, and Prepare hides the group.
  DialogspracheCombo->clear();
  if (settings.noLanguageChange) return;
  // Row 0 is the standard row and row 1 German. Then come the languages of kDialogLanguages other
  // than German, each only if `installed` reports it. The row of settings.languageLetter is
  // selected, otherwise row 0.
  DialogspracheCombo->addItem(Caption(kStandardRowText));
  DialogspracheCombo->addItem(QString::fromLatin1(kGermanRow));
  DialogspracheCombo->setCurrentIndex(0);
  for (const dialog_texts::DialogLanguage& language : dialog_texts::kDialogLanguages) {
    if (language.letter == dialog_texts::kGermanLetter) continue;
    // Without an `installed` check, no language beyond the standard and German rows is listed.
    if (!installed || !installed(language.letter)) continue;
    DialogspracheCombo->addItem(toolkit::FromAnsi(language.ownName));
    if (language.letter == settings.languageLetter) {
      DialogspracheCombo->setCurrentIndex(DialogspracheCombo->count() - 1);
    }
  }
}

// Lists the scalable, non-private families, adds the font in use if missing, sorts without case
// and selects the font in use. The size list is kFontSizes with the current size slotted in at its
// sorted place.
void TOptionenDialog::FillFonts(const Settings& settings) {
  Fontcombo->clear();
  QStringList families;
  for (const QString& family : QFontDatabase::families()) {
    if (QFontDatabase::isScalable(family) && !QFontDatabase::isPrivateFamily(family)) {
      families << family;
    }
  }
  // The font in use stays choosable even when this desktop lacks it.
  const QString current = toolkit::FromAnsi(settings.fontName);
  if (!current.isEmpty() && !families.contains(current, Qt::CaseInsensitive)) {
    families << current;
  }
  families.sort(Qt::CaseInsensitive);
  Fontcombo->addItems(families);
  // MatchFixedString compares without case; a result of -1 leaves no family selected, as for an
  // empty font name, and StoreChoices then keeps the stored name.
  const int found = Fontcombo->findText(current, Qt::MatchFixedString);
  Fontcombo->setCurrentIndex(found);

  FontSizeCombo->clear();
  bool currentListed = false;
  for (int size : kFontSizes) {
    // Example: size 13 is inserted between 12 and 14; size 30 exceeds every entry and is appended
    // after the loop. A size of 0 or less is never added, and findText then selects nothing.
    if (size > settings.fontSize && !currentListed && settings.fontSize > 0) {
      FontSizeCombo->addItem(QString::number(settings.fontSize));
      currentListed = true;
    }
    if (size == settings.fontSize) currentListed = true;
    FontSizeCombo->addItem(QString::number(size));
  }
  if (!currentListed && settings.fontSize > 0) {
    FontSizeCombo->addItem(QString::number(settings.fontSize));
  }
  FontSizeCombo->setCurrentIndex(FontSizeCombo->findText(QString::number(settings.fontSize)));
}

void TOptionenDialog::SetCaptions() {
  setWindowTitle(Caption(kCaptionText));
  HotKeyCheck->setText(Caption(kHotKeyCheckText));
  Hotkey0Label->setText(Caption(kHotkey0Text));
  Hotkey1Label->setText(Caption(kHotkey1Text));
  Hotkey2Label->setText(Caption(kHotkey2Text));
  DirektsucheCheck->setText(Caption(kDirektsucheText));
  SVLabel1->setText(Caption(kSVLabel1Text));
  SVLabel2->setText(Caption(kSVLabel2Text));
  FontGroupBox->setTitle(Caption(kFontGroupText));
  AutoStartCheck->setText(Caption(kAutoStartText));
  TrayCheck->setText(Caption(kTrayText));
  SprachCheck->setText(Caption(kSprachText));
  EndCheck->setText(Caption(kEndText));
  LiveSpeechCheck->setText(Caption(kLiveSpeechText));
  DialogspracheGroup->setTitle(Caption(kDialogspracheText));
  SprachenLabel->setText(Caption(kSprachenLabelText));
}

void TOptionenDialog::Prepare(const Settings& settings, const LanguageInstalled& installed) {
  FillLanguageList(settings, installed);
  // The group appears only when some language beyond the standard and German rows is listed, that
  // is with three rows or more.
  languageGroupShown_ = DialogspracheCombo->count() >= 3 && !settings.noLanguageChange;
  DialogspracheGroup->setVisible(languageGroupShown_);
  DialogspracheCombo->setEnabled(languageGroupShown_);
  // The dialog's height depends on whether the language group is shown.
  setFixedSize(kClientWidth, languageGroupShown_ ? kHeightWithLanguages : kHeightWithoutLanguages);
  SetButtonLayout(laOkAbbrechen);
  buttonbox->PlaceInCorner();
  SetCaptions();

  // Each existing shortcut's active state is remembered, and the shortcut is switched off while
  // the dialog is open. A missing shortcut counts as inactive, and done restores the remembered
  // states.
  for (size_t i = 0; i < shortcuts_.size(); ++i) {
    rememberedActive_[i] = shortcuts_[i] != nullptr && shortcuts_[i]->Active();
    if (shortcuts_[i] != nullptr) shortcuts_[i]->SetActive(false);
  }

  // The check box shows whether the first shortcut was active before Prepare switched it off.
  HotKeyCheck->setChecked(rememberedActive_[0]);
  // Each field shows the live shortcut's key when there is one, otherwise the stored setting.
  HKGen->SetHotKey(shortcuts_[0] ? shortcuts_[0]->HotKey() : settings.hotKey);
  HK1mit->SetHotKey(shortcuts_[1] ? shortcuts_[1]->HotKey() : settings.hotKey1);
  HK2mit->SetHotKey(shortcuts_[2] ? shortcuts_[2]->HotKey() : settings.hotKey2);
  DirektsucheCheck->setChecked(settings.seek);
  svEdit->setText(QString::number(settings.interval));
  {
    const QSignalBlocker blocker(SVSpin);
    SVSpin->setValue(settings.interval);
  }
  TrayCheck->setChecked(settings.tray);
  AutoStartCheck->setChecked(settings.autostart);
  // These two check boxes are inverted: EndCheck checked means save is false, and SprachCheck
  // checked means sound is false; StoreChoices inverts them back.
  EndCheck->setChecked(!settings.save);
  SprachCheck->setChecked(!settings.sound);
  LiveSpeechCheck->setChecked(settings.liveSpeech);
  FillFonts(settings);

  // Called directly so the dependent controls' enabled state matches the boxes just set, since
  // setChecked does not emit clicked.
  HotKeyCheckClick();
  DirektsucheCheckClick();
  buttonbox->LeftButton()->setFocus();
}

void TOptionenDialog::HotKeyCheckClick() {
  const bool on = HotKeyCheck->isChecked();
  for (QWidget* widget : {static_cast<QWidget*>(Hotkey0Label), static_cast<QWidget*>(HKGen),
                          static_cast<QWidget*>(Hotkey1Label), static_cast<QWidget*>(HK1mit),
                          static_cast<QWidget*>(Hotkey2Label), static_cast<QWidget*>(HK2mit)}) {
    widget->setEnabled(on);
  }
}

void TOptionenDialog::DirektsucheCheckClick() {
  const bool on = DirektsucheCheck->isChecked();
  for (QWidget* widget : {static_cast<QWidget*>(SVLabel1), static_cast<QWidget*>(svEdit),
                          static_cast<QWidget*>(SVSpin), static_cast<QWidget*>(SVLabel2)}) {
    widget->setEnabled(on);
  }
}

// Writes back every choice except the shortcuts and the language. The font name is written only
// when a family is selected, and the size only when it parses as a positive number; otherwise the
// settings keep their values.
void TOptionenDialog::StoreChoices(Settings& settings) const {
  settings.seek = DirektsucheCheck->isChecked();
  settings.tray = TrayCheck->isChecked();
  settings.autostart = AutoStartCheck->isChecked();
  // The interval is read from the field's text, clamped, not from the scroll bar.
  settings.interval = IntervalOfText(svEdit->text());
  if (Fontcombo->currentIndex() >= 0) settings.fontName = toolkit::ToAnsi(Fontcombo->currentText());
  bool parsed = false;
  const int size = FontSizeCombo->currentText().toInt(&parsed);
  if (parsed && size > 0) settings.fontSize = size;
  settings.save = !EndCheck->isChecked();
  settings.sound = !SprachCheck->isChecked();
  settings.liveSpeech = LiveSpeechCheck->isChecked();
}

// A hidden group, row 0 or row 1 give kGermanLetter. The two rows named by kSpanishRow and
// kSwedishRow map to 'S' and 'V', and any other row gives the first byte of its text as the
// letter.
char TOptionenDialog::ChosenLanguageLetter() const {
  if (!languageGroupShown_) return dialog_texts::kGermanLetter;
  const int row = DialogspracheCombo->currentIndex();
  if (row <= 0) return dialog_texts::kGermanLetter;
  const std::string text = toolkit::ToAnsi(DialogspracheCombo->currentText());
  if (text.find(kSpanishRow) != std::string::npos) return 'S';
  if (text.find(kSwedishRow) != std::string::npos) return 'V';
  return text.empty() ? dialog_texts::kGermanLetter : text[0];
}

// Both accept and reject end here, so the shortcuts are reactivated as Prepare found them,
// whatever the result.
void TOptionenDialog::done(int result) {
  for (size_t i = 0; i < shortcuts_.size(); ++i) {
    if (shortcuts_[i] != nullptr) shortcuts_[i]->SetActive(rememberedActive_[i]);
  }
  TOwnFenster::done(result);
}

}  // namespace rure::shell
