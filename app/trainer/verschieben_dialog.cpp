/*
 * Qt dialogs for the take-over: the collection and lesson chooser, a lesson-name prompt, the
 * TSchreibschutzInfoDialog box, and ShowTakeOverNotice, which puts a Notice in a message window.
 * The chooser fills a tree of root, groups and collections. Each change of the current item
 * selects a collection in the referenced CollectionChoice, which supplies the lesson list. New
 * asks for a name in a loop until the name is accepted or the prompt is cancelled. OK passes the
 * current lesson's number to Confirm, which either accepts or returns a refusal to show.
 */
#include "app/trainer/verschieben_dialog.h"

#include <QApplication>
#include <QStyle>

#include "app/shell/forms/meldung_dialog.h"
#include "app/shell/forms/modal_dialogs.h"
#include "app/shell/texts/format_text.h"
#include "app/toolkit/ansi_text.h"

namespace rure::trainer {
namespace {

constexpr const char* kProductName = "Valdo";

// Looks the number up in the form texts and converts it from ANSI to a QString.
QString Text(int number) { return toolkit::FromAnsi(shell::Forms().LookupText(number)); }

// The two-button form of the message dialog answers Yes or No; the notice
// does not ask anything, so its answer changes nothing.
void ShowNoticeText(const std::string& text, const Notice& notice) {
  // Problem notices get the problem caption; all others get the notice caption.
  const int caption = notice.problem ? shell::kProblemCaptionNumber : shell::kNoticeCaptionNumber;
  shell::Meldungsfenster(text, shell::Forms().LookupText(caption), notice.lines, notice.centred,
                         notice.twoButtons);
}

// Groups get a folder icon and collections a file icon; any other value gets a drive icon.
QIcon IconFor(int icon) {
  const QStyle* style = QApplication::style();
  if (icon == kGroupIcon) return style->standardIcon(QStyle::SP_DirIcon);
  if (icon == kCollectionIcon) return style->standardIcon(QStyle::SP_FileIcon);
  return style->standardIcon(QStyle::SP_DriveHDIcon);
}

}  // namespace

void ShowTakeOverNotice(const Notice& notice) {
  // The text's placeholder is filled with kProductName before it is shown.
  ShowNoticeText(shell::ExpandPlaceholders(shell::Forms().LookupText(notice.text), {kProductName}),
                 notice);
}

TLekNameDialog::TLekNameDialog(QWidget* parent)
    : TOwnFenster(parent), NameLabel(new QLabel(this)), NameEdit(new QLineEdit(this)) {
  setObjectName(QStringLiteral("TLekNameDialog"));
  NameLabel->setObjectName(QStringLiteral("NameLabel"));
  NameEdit->setObjectName(QStringLiteral("NameEdit"));
  setFixedSize(320, 120);
  NameLabel->setGeometry(12, 30, 296, 16);
  NameLabel->setBuddy(NameEdit);
  NameEdit->setGeometry(12, 48, 296, 22);
  NameEdit->setMaxLength(static_cast<int>(kLessonNameLength));
  connect(buttonbox, &toolkit::TButtonBar::leftClicked, this, &TLekNameDialog::OkButtonClick);
  // OK is the default button, so Enter also runs the empty-name check.
  buttonbox->LeftButton()->setDefault(true);
  connect(buttonbox, &toolkit::TButtonBar::rightClicked, this, &QDialog::reject);
}

// Preselects the given text, so after a refusal the rejected name is shown ready to edit or
// overwrite.
void TLekNameDialog::Prepare(const QString& name) {
  setWindowTitle(Text(11501));
  NameLabel->setText(Text(11511));
  SetButtonLayout(shell::laOkAbbrechen);
  NameEdit->setText(name);
  NameEdit->selectAll();
  NameEdit->setFocus();
}

void TLekNameDialog::OkButtonClick() {
  // A name of spaces alone is refused here and the prompt stays open; the caller makes all other
  // name checks.
  if (NameEdit->text().trimmed().isEmpty()) {
    ShowTakeOverNotice(Notice{kTextLessonNameEmpty, 1});
    return;
  }
  accept();
}

TSchreibschutzInfoDialog::TSchreibschutzInfoDialog(QWidget* parent)
    : TOwnFenster(parent),
      Ueberschrift(new QLabel(this)),
      TextLabel(new QLabel(this)),
      Text2Label(new QLabel(this)),
      NichtMehr(new QCheckBox(this)) {
  setObjectName(QStringLiteral("TSchreibschutzInfoDialog"));
  Ueberschrift->setObjectName(QStringLiteral("Ueberschrift"));
  TextLabel->setObjectName(QStringLiteral("TextLabel"));
  Text2Label->setObjectName(QStringLiteral("Text2Label"));
  NichtMehr->setObjectName(QStringLiteral("NichtMehr"));
  setFixedSize(400, 230);
  QFont heading = Ueberschrift->font();
  heading.setBold(true);
  Ueberschrift->setFont(heading);
  Ueberschrift->setGeometry(12, 30, 376, 18);
  TextLabel->setGeometry(12, 56, 376, 60);
  Text2Label->setGeometry(12, 118, 376, 60);
  for (QLabel* label : {TextLabel, Text2Label}) {
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  NichtMehr->setGeometry(12, 180, 260, 18);
  // Hidden here and never shown by this code, so the box only informs and its OK just accepts.
  NichtMehr->setVisible(false);
  setWindowTitle(Text(shell::kNoticeCaptionNumber));
  Ueberschrift->setText(Text(12501));
  TextLabel->setText(Text(12519));
  Text2Label->setText(Text(12529));
  NichtMehr->setText(Text(99016));
  SetButtonLayout(shell::laOk);
  connect(buttonbox, &toolkit::TButtonBar::leftClicked, this, &QDialog::accept);
}

TVerschiebenDialog::TVerschiebenDialog(CollectionChoice& choice, QWidget* parent)
    : TOwnFenster(parent),
      ObenLabel(new QLabel(this)),
      VokabelnLabel(new QLabel(this)),
      LektionenLabel(new QLabel(this)),
      VerschiebenBaum(new QTreeWidget(this)),
      LektionenBox(new QListWidget(this)),
      NeuButton(new QPushButton(this)),
      OkButton(nullptr),
      AbbrechenButton(nullptr),
      choice_(choice) {
  setObjectName(QStringLiteral("TVerschiebenDialog"));
  ObenLabel->setObjectName(QStringLiteral("ObenLabel"));
  VokabelnLabel->setObjectName(QStringLiteral("VokabelnLabel"));
  LektionenLabel->setObjectName(QStringLiteral("LektionenLabel"));
  VerschiebenBaum->setObjectName(QStringLiteral("VerschiebenBaum"));
  LektionenBox->setObjectName(QStringLiteral("LektionenBox"));
  NeuButton->setObjectName(QStringLiteral("NeuButton"));
  setFixedSize(kClientWidth, kClientHeight);

  // Two equal columns with 12-pixel margins and a 12-pixel gap take 36 pixels off the width.
  const int half = (kClientWidth - 36) / 2;
  ObenLabel->setGeometry(12, 28, kClientWidth - 24, 34);
  ObenLabel->setWordWrap(true);
  VokabelnLabel->setGeometry(12, 68, half, 16);
  VokabelnLabel->setBuddy(VerschiebenBaum);
  LektionenLabel->setGeometry(24 + half, 68, half, 16);
  LektionenLabel->setBuddy(LektionenBox);
  // The lists start at 86. The 44 pixels left above the button bar hold the New button: a 6-pixel
  // gap, 24 pixels of height and 14 pixels spare.
  const int listHeight = kClientHeight - 86 - toolkit::TButtonBar::kHeight - 44;
  VerschiebenBaum->setGeometry(12, 86, half, listHeight);
  VerschiebenBaum->setHeaderHidden(true);
  VerschiebenBaum->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LektionenBox->setGeometry(24 + half, 86, half, listHeight);
  NeuButton->setGeometry(24 + half, 86 + listHeight + 6, 130, 24);

  OkButton = buttonbox->LeftButton();
  AbbrechenButton = buttonbox->RightButton();
  // Enter is OK wherever the focus is; the new-lesson button needs a click
  // or its access key.
  NeuButton->setAutoDefault(false);
  OkButton->setDefault(true);
  connect(buttonbox, &toolkit::TButtonBar::leftClicked, this, &TVerschiebenDialog::OkButtonClick);
  connect(buttonbox, &toolkit::TButtonBar::rightClicked, this, &QDialog::reject);
  connect(NeuButton, &QPushButton::clicked, this, &TVerschiebenDialog::NeuButtonClick);
  // Every change of the tree's current item selects a collection or clears the selection, and the
  // lesson list is rebuilt.
  connect(VerschiebenBaum, &QTreeWidget::currentItemChanged, this,
          &TVerschiebenDialog::VerschiebenBaumChange);
  // Double-clicking a tree item only moves the focus to the lessons; double-clicking a lesson
  // confirms as OK does.
  connect(VerschiebenBaum, &QTreeWidget::itemDoubleClicked, this,
          [this] { LektionenBox->setFocus(); });
  connect(LektionenBox, &QListWidget::itemDoubleClicked, this, &TVerschiebenDialog::OkButtonClick);
}

// Rebuilds the whole tree and expands only the root. kIconRole holds the icon kind, and kFileRole
// holds a collection's file name, which VerschiebenBaumChange uses to tell collections apart.
void TVerschiebenDialog::FillTree(const QString& rootText, int rootIcon,
                                  const std::vector<CollectionGroup>& groups) {
  VerschiebenBaum->clear();
  auto* root = new QTreeWidgetItem(VerschiebenBaum, QStringList(rootText));
  root->setData(0, kIconRole, rootIcon);
  root->setIcon(0, IconFor(rootIcon));
  for (const CollectionGroup& group : groups) {
    auto* groupItem = new QTreeWidgetItem(root, QStringList(toolkit::FromAnsi(group.name)));
    groupItem->setData(0, kIconRole, kGroupIcon);
    groupItem->setIcon(0, IconFor(kGroupIcon));
    for (const CollectionEntry& collection : group.collections) {
      auto* item = new QTreeWidgetItem(groupItem, QStringList(toolkit::FromAnsi(collection.text)));
      item->setData(0, kIconRole, kCollectionIcon);
      // The file name is converted as Latin-1, not through the ANSI conversion used for display
      // texts.
      item->setData(0, kFileRole, QString::fromLatin1(collection.file.c_str()));
      item->setIcon(0, IconFor(kCollectionIcon));
    }
  }
  VerschiebenBaum->expandItem(root);
}

void TVerschiebenDialog::Prepare() {
  setWindowTitle(Text(25002));
  ObenLabel->setText(Text(25013));
  VokabelnLabel->setText(Text(25011));
  LektionenLabel->setText(Text(25012));
  NeuButton->setText(Text(25014));
  NeuButton->setToolTip(Text(21211));
  SetButtonLayout(shell::laOkAbbrechen);
  // Shown runs before the lessons are listed. In the flow test, a reopened dialog then no longer
  // lists a lesson added in a cancelled showing, and the selected collection stays.
  choice_.Shown();
  ShowLessons();
  VerschiebenBaum->setFocus();
}

void TVerschiebenDialog::VerschiebenBaumChange() {
  QTreeWidgetItem* item = VerschiebenBaum->currentItem();
  // Only a leaf with a file name is a collection. The root, the groups (even an empty group, which
  // is also a leaf) and no item select the empty name, which lists no lessons.
  const bool collection = item != nullptr && item->childCount() == 0 &&
                          !item->data(0, kFileRole).toString().isEmpty();
  choice_.SelectCollection(collection ? item->data(0, kFileRole).toString().toStdString() : "");
  ShowLessons();
}

void TVerschiebenDialog::ShowLessons() {
  LektionenBox->clear();
  for (const LessonSlot& lesson : choice_.ListedLessons()) {
    auto* item = new QListWidgetItem(toolkit::FromAnsi(lesson.name), LektionenBox);
    item->setData(Qt::UserRole, lesson.number);
  }
  // Preselects the first lesson so OK works without a click; an empty list leaves no current item.
  if (LektionenBox->count() > 0) LektionenBox->setCurrentRow(0);
}

void TVerschiebenDialog::NeuButtonClick() {
  // Without a selected collection the button does nothing.
  if (choice_.SelectedCollection().empty()) return;
  if (const std::optional<Notice> refusal = choice_.NewLessonRefusal()) {
    ShowTakeOverNotice(*refusal);
    return;
  }
  QString name;
  // Repeats until a name is accepted or the prompt is cancelled; a refused name comes back in the
  // prompt for editing.
  for (;;) {
    TLekNameDialog dialog(this);
    dialog.Prepare(name);
    if (shell::RunModal(dialog) != QDialog::Accepted) return;
    name = dialog.Name();
    const std::string ansiName = toolkit::ToAnsi(name);
    if (const std::optional<Notice> refusal = choice_.LessonNameRefusal(ansiName)) {
      ShowTakeOverNotice(*refusal);
      continue;
    }
    const int number = choice_.AddLesson(ansiName);
    // An answer of 0 adds nothing to the list.
    if (number == 0) return;
    // The item shows the name as the choice stored it in its last listed lesson, not the typed
    // text.
    auto* item = new QListWidgetItem(toolkit::FromAnsi(choice_.ListedLessons().back().name),
                                     LektionenBox);
    item->setData(Qt::UserRole, number);
    LektionenBox->setCurrentItem(item);
    return;
  }
}

void TVerschiebenDialog::OkButtonClick() {
  QListWidgetItem* lesson = LektionenBox->currentItem();
  // With no current lesson, 0 is sent, which Confirm refuses with the choose-lesson notice.
  const int number = lesson != nullptr ? lesson->data(Qt::UserRole).toInt() : 0;
  const std::optional<Notice> refusal = choice_.Confirm(number);
  if (!refusal) {
    accept();
    return;
  }
  // A refusal whose text is 0 opens TSchreibschutzInfoDialog instead of a message; either way the
  // chooser stays open.
  if (refusal->text == 0) {
    TSchreibschutzInfoDialog notice(this);
    shell::RunModal(notice);
    return;
  }
  ShowTakeOverNotice(*refusal);
}

}  // namespace rure::trainer
