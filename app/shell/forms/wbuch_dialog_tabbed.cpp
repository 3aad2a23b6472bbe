/*
 * Builds the tabbed layout's own controls on a host widget: language cards, a search edit, two
 * search-language buttons, sound buttons and three side buttons beside the list. It also moves the
 * host's shared list frame and labels into place. The constructor creates the controls and their
 * colours, LayoutTabbed computes every geometry from the client size, and SetupLanguageTabs fills
 * the cards from the referenced LanguageDictionaries, whose selected field counts foreign cards
 * from 1. searchSide_ (1 or 2) is shared by the search buttons, the sound buttons' tags and the
 * callbacks, and changing it notifies the host through actions_. Picture sets arrive later through
 * SetBitmapSets, which redraws each face from remembered state.
 */
#include "app/shell/forms/wbuch_dialog_tabbed.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <utility>

#include "app/shell/texts/format_text.h"
#include "app/shell/forms/wafilter_dialog.h"
#include "app/toolkit/ansi_text.h"
#include "app/toolkit/picture_above_caption_style.h"

namespace rure::shell {
namespace {

// Card geometry in pixels: a 16 px title strip on top, then a 40 px picture at the left and the
// name 44 px in, so the name sits clear of the picture.
constexpr int kCardWidth = 100;
constexpr int kCardHeight = 58;
constexpr int kCardTitleHeight = 16;
constexpr int kCardImageSize = 40;
constexpr int kCardNameOffset = 44;
constexpr int kMotherCardTop = 50;
constexpr int kForeignCardDrop = 6;
constexpr int kMotherToForeignGap = 5;
constexpr int kForeignCardGap = 1;
constexpr int kSideButtonWidth = 60;
constexpr int kSideButtonHeight = 40;
constexpr int kSideButtonGap = 2;
constexpr int kSoundButtonSize = 24;
constexpr int kLabelHeight = 16;
constexpr int kEditHeight = 26;
constexpr int kSearchButtonHeight = 26;

// The first of the three faces (normal, hot, pressed) of a control in its
// picture set.
constexpr int kReverseSearchFaces = 0;
constexpr int kTakeOverFaces = 9;
constexpr int kSoundFaces = 12;
constexpr int kTabFaces = 0;
constexpr int kSearchNormalFaces = 0;
constexpr int kSearchPressedFaces = 3;

// Gives `button` the faces `first` to `first` + 2 of `set` as its normal,
// hot and pressed picture; without all three it shows no picture, only its
// drawn face.
void ShowFaces(QPushButton* button, const std::vector<QPixmap>& set, int first) {
  // Faces `first`, `first` + 1 and `first` + 2 are used, so kSoundFaces = 12 takes pictures 12, 13
  // and 14 of the set.
  const QPixmap normal = SetPicture(set, first);
  const QPixmap hot = SetPicture(set, first + 1);
  const QPixmap pressed = SetPicture(set, first + 2);
  // One missing face clears the whole icon rather than mixing pictures with blanks, so a short or
  // still empty set leaves the button's drawn face.
  if (normal.isNull() || hot.isNull() || pressed.isNull()) {
    button->setIcon(QIcon());
    return;
  }
  // Qt's Active mode stands for the hot face under the mouse, and Selected stands for the pressed
  // one.
  QIcon faces;
  faces.addPixmap(normal, QIcon::Normal);
  faces.addPixmap(hot, QIcon::Active);
  faces.addPixmap(pressed, QIcon::Selected);
  button->setIcon(faces);
  // The icon is shown at the normal face's own size, so the set's pictures decide the icon size.
  button->setIconSize(normal.size());
}

// The card picture of a language when the skin brings none: its first two
// letters on a plain tile.
QPixmap LanguagePicture(const QString& name) {
  // A 40 × 40 tile matches kCardImageSize, so it fills the card's picture slot exactly; an empty
  // name gives a plain tile.
  QPixmap picture(kCardImageSize, kCardImageSize);
  picture.fill(QColor(70, 100, 160));
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(16);
  painter.setFont(font);
  painter.drawText(picture.rect(), Qt::AlignCenter, name.left(2));
  return picture;
}

// Places one of the host's shared controls over the background.
void Place(QWidget* control, const QRect& place) {
  if (!control) return;
  // A null control is skipped, so a host that shares fewer controls still lays out.
  control->setGeometry(place);
  // The shared controls are the host's children, as is HintergrundShape; raising them keeps them
  // above that background, which would otherwise cover them.
  control->raise();
}

}  // namespace

TWBuchTabbedControls::TWBuchTabbedControls(QWidget* host, TabbedSharedControls shared,
                                           LanguageDictionaries& languages,
                                           TabbedLayoutActions actions)
    : QObject(host),
      host_(host),
      shared_(shared),
      languages_(languages),
      actions_(std::move(actions)) {
  // ApplyColours styles HintergrundShape and VerlaufImage, so it must follow MakeControls, which
  // creates them.
  MakeControls();
  ApplyColours();
}

void TWBuchTabbedControls::MakeControls() {
  auto label = [](QWidget* parent, const char* name) {
    auto* made = new QLabel(parent);
    made->setObjectName(name);
    return made;
  };
  auto button = [](QWidget* parent, const char* name) {
    auto* made = new QPushButton(parent);
    made->setObjectName(name);
    // Clicking these buttons does not take focus, so the keyboard focus stays where it was.
    made->setFocusPolicy(Qt::NoFocus);
    return made;
  };

  HintergrundShape = new QFrame(host_);
  HintergrundShape->setObjectName("HintergrundShape");
  HintergrundShape->setFrameShape(QFrame::Box);
  MutterspracheImage = label(host_, "MutterspracheImage");
  MutterspracheTitelLabel = label(host_, "MutterspracheTitelLabel");
  MutterspracheLabel = label(host_, "MutterspracheLabel");
  FremdspracheTitelLabel = label(host_, "FremdspracheTitelLabel");
  for (int k = 0; k < kForeignCards; ++k) {
    const std::string number = std::to_string(k + 1);
    FremdspracheImage[k] = label(host_, ("Fremdsprache" + number + "Image").c_str());
    FremdspracheAktivLabel[k] = label(host_, ("Fremdsprache" + number + "AktivLabel").c_str());
    FremdspracheTab[k] = button(host_, ("Fremdsprache" + number + "Tab").c_str());
    // The tag is the card's number counted from 1, and the click handler gets the same number.
    FremdspracheTab[k]->setProperty("tag", k + 1);
    connect(FremdspracheTab[k], &QPushButton::clicked, this,
            [this, k] { FremdspracheTabClick(k + 1); });
  }

  VerlaufImage = label(HintergrundShape, "VerlaufImage");
  SuchbegriffLabel = label(HintergrundShape, "SuchbegriffLabel");
  SuchEditNeuBorderShape = new QFrame(HintergrundShape);
  SuchEditNeuBorderShape->setObjectName("SuchEditNeuBorderShape");
  SuchEditNeuBorderShape->setFrameShape(QFrame::Box);
  SuchEditNeu = new QLineEdit(SuchEditNeuBorderShape);
  SuchEditNeu->setObjectName("SuchEditNeu");
  SuchEditNeu->setFrame(false);
  SuchenInLabel = label(HintergrundShape, "SuchenInLabel");
  Suchsprache1Button = button(HintergrundShape, "Suchsprache1Button");
  Suchsprache2Button = button(HintergrundShape, "Suchsprache2Button");
  Suchsprache1Button->setProperty("tag", 1);
  Suchsprache2Button->setProperty("tag", 2);
  // The buttons are checkable so that the active search language looks pressed; their tags 1 and 2
  // are passed to SuchrichtungsButtonClick.
  for (QPushButton* side : {Suchsprache1Button, Suchsprache2Button}) {
    side->setCheckable(true);
    connect(side, &QPushButton::clicked, this,
            [this, side] { SuchrichtungsButtonClick(side->property("tag").toInt()); });
  }
  SuchergebnisLabel = label(HintergrundShape, "SuchergebnisLabel");
  VertonungenTitelLabel = label(HintergrundShape, "VertonungenTitelLabel");
  Sound1MMButton = button(HintergrundShape, "Sound1MMButton");
  Sound2MMButton = button(HintergrundShape, "Sound2MMButton");
  // These first tags only hold until ShowSearchSide rewrites them to follow the search side.
  Sound1MMButton->setProperty("tag", 1);
  Sound2MMButton->setProperty("tag", 2);
  UmkehrsucheMMButton = button(HintergrundShape, "UmkehrsucheMMButton");
  FilterMMButton = button(HintergrundShape, "FilterMMButton");
  FilterMMButton->setCheckable(true);
  UebernahmeMMButton = button(HintergrundShape, "UebernahmeMMButton");
  // The buttons right of the list are too narrow for picture and caption
  // side by side: the picture goes above the caption.
  for (QPushButton* side : {UmkehrsucheMMButton, FilterMMButton, UebernahmeMMButton}) {
    side->setStyle(toolkit::PictureAboveCaptionStyle::Shared());
    QFont smaller = side->font();
    // One point smaller, so the caption fits under the picture in the 60 px width.
    smaller.setPointSizeF(smaller.pointSizeF() - 1);
    side->setFont(smaller);
  }
  // Brings the search buttons to the state of the current searchSide_ before any picture set has
  // arrived.
  ShowSearchButtonFaces();
}

void TWBuchTabbedControls::ApplyColours() {
  QPalette colours = HintergrundShape->palette();
  colours.setColor(QPalette::Window, kTabbedBackground);
  HintergrundShape->setPalette(colours);
  // Without auto-fill the frame would not paint its palette's Window colour behind its children.
  HintergrundShape->setAutoFillBackground(true);
  VerlaufImage->setStyleSheet(
      "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #b4c3dc, stop:1 #d7e1f0);");
}

void TWBuchTabbedControls::SetLanguageNames(const std::array<std::string, 6>& names) {
  languageNames_ = names;
}

std::string TWBuchTabbedControls::LanguageName(int languageIndex) const {
  // Language indexes count from 1 to 6; any other value gives an empty name.
  if (languageIndex < 1 || languageIndex > 6) return {};
  return languageNames_[static_cast<size_t>(languageIndex - 1)];
}

int TWBuchTabbedControls::ForeignCount() const {
  // Only languages that have both an entry and an index get a card, and never more than
  // kForeignCards; for example, 5 entries with 4 indexes give 4 cards.
  const int listed =
      static_cast<int>(std::min(languages_.list.entries.size(), languages_.languageIndex.size()));
  return std::min(listed, kForeignCards);
}

void TWBuchTabbedControls::LayoutTabbed(QSize client, int leftEdgeWidth, int rightEdgeWidth,
                                        int bottomEdgeHeight) {
  // Below the minimum client size the controls keep their minimum layout instead of shrinking
  // further.
  client = client.expandedTo(QSize(kMinimumClientWidth, kMinimumClientHeight));

  const QRect motherCard(leftEdgeWidth + 6, kMotherCardTop, kCardWidth, kCardHeight);
  std::array<QRect, kForeignCards> cards;
  // QRect::right() is left + width − 1, so with leftEdgeWidth 0 the mother card spans x 6 to 105
  // and the first foreign card starts at 111, 6 px lower (top 56); each next card starts 101 px
  // further on (212, 313, …).
  cards[0] = QRect(motherCard.right() + 1 + kMotherToForeignGap,
                   motherCard.top() + kForeignCardDrop, kCardWidth, kCardHeight);
  for (int k = 1; k < kForeignCards; ++k) {
    cards[k] = cards[k - 1].translated(kCardWidth + kForeignCardGap, 0);
  }
  auto imageOf = [](const QRect& card) {
    return QRect(card.left(), card.top() + kCardTitleHeight, kCardImageSize, kCardImageSize);
  };
  auto nameOf = [](const QRect& card) {
    return QRect(card.left() + kCardNameOffset, card.top() + kCardTitleHeight + 12,
                 kCardWidth - kCardNameOffset, kLabelHeight);
  };
  MutterspracheTitelLabel->setGeometry(motherCard.left(), motherCard.top(), kCardWidth,
                                       kCardTitleHeight);
  MutterspracheImage->setGeometry(imageOf(motherCard));
  MutterspracheLabel->setGeometry(nameOf(motherCard));
  for (int k = 0; k < kForeignCards; ++k) {
    FremdspracheImage[k]->setGeometry(imageOf(cards[k]));
    FremdspracheAktivLabel[k]->setGeometry(nameOf(cards[k]));
    // The tab button covers the card below its title strip, so it takes the card's picture and
    // name area.
    FremdspracheTab[k]->setGeometry(cards[k].adjusted(0, kCardTitleHeight, 0, 0));
  }
  // The title strip follows the selected card, and an out-of-range selection is clamped to the
  // first or last card.
  const int selected = std::clamp(languages_.selected, 1, kForeignCards) - 1;
  FremdspracheTitelLabel->setGeometry(cards[selected].left(), cards[selected].top(), kCardWidth,
                                      kCardTitleHeight);

  // The background starts 5 px below the foreign cards; in the example that is 56 + 58 + 5 = 119.
  // Its width leaves 6 px at each side beyond the edge widths.
  const int backgroundTop = cards[0].bottom() + 1 + 5;
  const QRect background(motherCard.left(), backgroundTop,
                         client.width() - leftEdgeWidth - rightEdgeWidth - 12,
                         client.height() - bottomEdgeHeight - 6 - backgroundTop);
  HintergrundShape->setGeometry(background);
  VerlaufImage->setGeometry(0, 0, background.width(), 90);

  // Positions inside the background. The edit ends before the
  // search-language buttons, which stand under foreign cards 2 and 3.
  const int card2 = cards[1].left() - background.left();
  const int card3 = cards[2].left() - background.left();
  // Positions from here on are relative to the background. The edit stops 8 px short of card 2's
  // column, so with the example, card2 = 212 − 6 = 206 and the edit is 206 − 17 = 189 px wide.
  const int editWidth = card2 - 9 - 8;
  SuchbegriffLabel->setGeometry(9, 12, editWidth, kLabelHeight);
  // The label's bottom is 12 + 16 − 1 = 27, so the edit and the search buttons start at 35.
  const int editTop = SuchbegriffLabel->geometry().bottom() + 1 + 7;
  SuchEditNeuBorderShape->setGeometry(9, editTop, editWidth, kEditHeight);
  SuchEditNeu->setGeometry(2, 2, editWidth - 4, kEditHeight - 4);
  // This label spans both search-language buttons, which are two cards wide together.
  SuchenInLabel->setGeometry(card2, 12, 2 * kCardWidth, kLabelHeight);
  Suchsprache1Button->setGeometry(card2, editTop, kCardWidth, kSearchButtonHeight);
  Suchsprache2Button->setGeometry(card3, editTop, kCardWidth, kSearchButtonHeight);
  const int resultTop = editTop + kEditHeight + 10;
  SuchergebnisLabel->setGeometry(9, resultTop, editWidth, kLabelHeight);
  const int listTop = resultTop + kLabelHeight + 2;
  // The list is 79 px narrower than the background, which leaves a 5 px gap and the 60 px side
  // buttons on the right. It ends 75 px above the bottom, room for the count row, the sound title
  // and the sound row (3 + 16 + 4 + 16 + 4 + 24 = 67 px).
  const QRect list(9, listTop, background.width() - kSideButtonWidth - 19,
                   background.height() - 75 - listTop);
  // The shared controls are the host's: their places are moved by the
  // background's corner.
  const QPoint corner = background.topLeft();
  // The host's list frame takes the list's place, moved into host coordinates by the background's
  // corner.
  Place(shared_.Rahmen, list.translated(corner));

  // The hit count takes the left half of the row under the list, and the filter label takes the
  // right half.
  const int countTop = list.bottom() + 1 + 3;
  Place(shared_.Trefferlabel,
        QRect(list.left(), countTop, list.width() / 2, kLabelHeight).translated(corner));
  Place(shared_.FilterLabel,
        QRect(list.left() + list.width() / 2, countTop, list.width() / 2, kLabelHeight)
            .translated(corner));
  const int soundTitleTop = countTop + kLabelHeight + 4;
  VertonungenTitelLabel->setGeometry(list.left(), soundTitleTop, list.width(), kLabelHeight);
  const int rowTop = soundTitleTop + kLabelHeight + 4;
  // The row holds a sound button, a 4 px gap and an entry label, twice over; a 400 px list gives
  // (400 − 56) / 2 = 172 px per label, and an odd remainder is dropped.
  const int entryWidth = (list.width() - 2 * (kSoundButtonSize + 4)) / 2;
  Sound1MMButton->setGeometry(list.left(), rowTop, kSoundButtonSize, kSoundButtonSize);
  Place(shared_.Eintrag1Label,
        QRect(list.left() + kSoundButtonSize + 4, rowTop, entryWidth, kSoundButtonSize)
            .translated(corner));
  const int secondHalf = list.left() + kSoundButtonSize + 4 + entryWidth;
  Sound2MMButton->setGeometry(secondHalf, rowTop, kSoundButtonSize, kSoundButtonSize);
  Place(shared_.Eintrag2Label,
        QRect(secondHalf + kSoundButtonSize + 4, rowTop, entryWidth, kSoundButtonSize)
            .translated(corner));

  // The side buttons stack down from the list's top, 42 px apart.
  int buttonTop = list.top();
  for (QPushButton* side : {UmkehrsucheMMButton, FilterMMButton, UebernahmeMMButton}) {
    side->setGeometry(list.right() + 1 + 5, buttonTop, kSideButtonWidth, kSideButtonHeight);
    buttonTop += kSideButtonHeight + kSideButtonGap;
  }
}

void TWBuchTabbedControls::SetupLanguageTabs() {
  const QString mother = toolkit::FromAnsi(LanguageName(languages_.mother.index));
  MutterspracheLabel->setText(mother);
  MutterspracheImage->setPixmap(LanguagePicture(mother));
  const int count = ForeignCount();
  for (int k = 0; k < kForeignCards; ++k) {
    const bool exists = k < count;
    // A card is chosen when its number (k + 1) equals the selection; the chosen card shows its
    // picture and name, and every other existing card shows its tab button.
    const bool chosen = exists && k + 1 == languages_.selected;
    const QString name =
        exists ? toolkit::FromAnsi(LanguageName(languages_.languageIndex[static_cast<size_t>(k)]))
               : QString();
    // Cards past ForeignCount are hidden altogether, because none of their three widgets is
    // visible.
    FremdspracheImage[k]->setVisible(chosen);
    FremdspracheAktivLabel[k]->setVisible(chosen);
    FremdspracheTab[k]->setVisible(exists && !chosen);
    FremdspracheAktivLabel[k]->setText(name);
    FremdspracheTab[k]->setText(name);
    if (chosen) {
      FremdspracheImage[k]->setPixmap(LanguagePicture(name));
      // The picture sits 16 px below the card top, so the title strip moves back onto the chosen
      // card's top.
      FremdspracheTitelLabel->move(FremdspracheImage[k]->x(),
                                   FremdspracheImage[k]->y() - kCardTitleHeight);
    }
  }
  Suchsprache1Button->setText(mother);
  // With no valid selected card, the second search button gets an empty caption.
  const bool selectedExists = languages_.selected >= 1 && languages_.selected <= count;
  Suchsprache2Button->setText(
      selectedExists ? toolkit::FromAnsi(LanguageName(
                           languages_.languageIndex[static_cast<size_t>(languages_.selected - 1)]))
                     : QString());
}

void TWBuchTabbedControls::FremdspracheTabClick(int tag) {
  const int count = static_cast<int>(languages_.list.entries.size());
  // An out-of-range tag is replaced by 2. This check uses the number of list entries, not
  // ForeignCount.
  if (tag < 1 || tag > count) tag = 2;
  languages_.selected = tag;
  SetupLanguageTabs();
  // The dictionary callback counts from 0, one less than the card's tag.
  if (actions_.openDictionary) actions_.openDictionary(tag - 1);
  RenewSearchSide();
}

void TWBuchTabbedControls::SuchrichtungsButtonClick(int tag) {
  if (tag != searchSide_) {
    SwitchSearchSide();
  } else {
    // A checkable button unchecks itself when clicked while pressed; redrawing the faces checks it
    // again, so one search side always stays pressed.
    ShowSearchButtonFaces();  // a click on the pressed button leaves it pressed
  }
}

void TWBuchTabbedControls::ShowSearchButtonFaces() {
  const QString pressed = "QPushButton { color: white; background: rgb(70, 100, 160); }";
  const QString idle = QString(
                           "QPushButton { color: rgb(%1, %2, %3); }"
                           "QPushButton:hover { background: rgb(235, 240, 250); }")
                           .arg(kTabbedIdleButtonText.red())
                           .arg(kTabbedIdleButtonText.green())
                           .arg(kTabbedIdleButtonText.blue());
  QPushButton* active = searchSide_ == 1 ? Suchsprache1Button : Suchsprache2Button;
  QPushButton* other = searchSide_ == 1 ? Suchsprache2Button : Suchsprache1Button;
  // The active button shows faces 3 to 5 of the search set, and the other button shows faces 0 to
  // 2.
  ShowFaces(active, sets_.search, kSearchPressedFaces);
  ShowFaces(other, sets_.search, kSearchNormalFaces);
  active->setChecked(true);
  active->setStyleSheet(pressed);
  // Hover is off on the active button so the idle style's hover background never shows on it.
  active->setAttribute(Qt::WA_Hover, false);
  other->setChecked(false);
  other->setStyleSheet(idle);
  other->setAttribute(Qt::WA_Hover, true);
}

void TWBuchTabbedControls::SetBitmapSets(TabbedBitmapSets sets) {
  sets_ = std::move(sets);
  ShowFaces(UmkehrsucheMMButton, sets_.buttons, kReverseSearchFaces);
  ShowFaces(UebernahmeMMButton, sets_.buttons, kTakeOverFaces);
  ShowFaces(Sound1MMButton, sets_.buttons, kSoundFaces);
  ShowFaces(Sound2MMButton, sets_.buttons, kSoundFaces);
  // Every foreign tab gets the same three faces, whether it is visible or not.
  for (QPushButton* tab : FremdspracheTab) ShowFaces(tab, sets_.tabs, kTabFaces);
  ShowSearchButtonFaces();
  // The filter toggle's face depends on its state, so the remembered filterSet_ is redrawn with
  // the new set.
  ShowFilterToggle(filterSet_);
}

void TWBuchTabbedControls::ShowFilterToggle(bool filterSet) {
  filterSet_ = filterSet;
  FilterMMButton->setChecked(filterSet);
  // The remembered state lets SetBitmapSets redraw the right face later.
  ShowFaces(FilterMMButton, sets_.buttons, FilterToggleFaceFor(filterSet).images[0]);
}

void TWBuchTabbedControls::ShowSearchSide(int side) {
  // Any value other than 1 means side 2.
  searchSide_ = side == 1 ? 1 : 2;
  ShowSearchButtonFaces();
  // Sound button 1 always holds the search side and button 2 the other one; with side 2 the tags
  // become 2 and 1.
  Sound1MMButton->setProperty("tag", searchSide_);
  Sound2MMButton->setProperty("tag", 3 - searchSide_);
}

void TWBuchTabbedControls::SwitchSearchSide() { SwitchSearchSideThen(true); }

void TWBuchTabbedControls::RenewSearchSide() {
  // Two flips end on the side it started from, yet the callback and the sound hints run for the
  // new dictionary; only the second flip starts a lookup, for example 1 → 2 (no lookup) → 1
  // (lookup).
  SwitchSearchSideThen(false);
  SwitchSearchSideThen(true);
}

void TWBuchTabbedControls::SwitchSearchSideThen(bool lookUp) {
  // 3 − side swaps 1 and 2; the host is told the new side before the captions are read.
  ShowSearchSide(3 - searchSide_);
  if (actions_.searchSideChanged) actions_.searchSideChanged(searchSide_);
  // Each sound button's hint is built from the hint pattern with the caption of the matching
  // column; with no caption callback the caption is empty.
  for (int column = 1; column <= 2; ++column) {
    const std::string caption = actions_.headerCaption ? actions_.headerCaption(column) : "";
    const std::string hint = ExpandPlaceholders(soundHintPattern_, {caption});
    (column == 1 ? Sound1MMButton : Sound2MMButton)->setToolTip(toolkit::FromAnsi(hint));
  }
  // The lookup runs last, after the side and hints are updated, and only when the caller asked for
  // it and the host gave a callback.
  if (lookUp && actions_.startLookup) actions_.startLookup();
}

}  // namespace rure::shell
