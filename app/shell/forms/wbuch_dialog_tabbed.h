// The controls of the main window's tabbed layout: the mother-language card,
// one card per installed foreign language (the selected one shows its
// picture and name, the others a tab button), the search edit with the two
// search-language buttons, the sound buttons under the result list and the
// buttons right of it. They are made on the host window. The controls both
// layouts share (the list frame, the hit-count, filter and entry labels)
// stay the host's; the layout pass only places them. The menus and the
// lookup stay with the host too, which hears of tab clicks and side
// switches through the callbacks.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "app/shell/settings/language_dictionaries.h"
#include "app/shell/forms/tabbed_bitmap_sets.h"

namespace rure::shell {

// Background of the tabbed window, its labels and panels: red 215, green
// 225, blue 240.
inline const QColor kTabbedBackground(215, 225, 240);
// Text of the search-language button that is not pressed.
inline const QColor kTabbedIdleButtonText(95, 110, 140);

struct TabbedLayoutActions {
  // Opens entry `index` of the language list (the tabbed OpenDictionary).
  std::function<void(int index)> openDictionary;
  // The search side changed to `side` (1 mother, 2 foreign): the list
  // headers follow it.
  std::function<void(int side)> searchSideChanged;
  // The lookup of the edit's text.
  std::function<void()> startLookup;
  // The caption of result column 1 or 2 after the last side change.
  std::function<std::string(int column)> headerCaption;
};

// The host's controls that the tabbed layout places but does not own.
struct TabbedSharedControls {
  QWidget* Rahmen = nullptr;
  QLabel* Trefferlabel = nullptr;
  QLabel* FilterLabel = nullptr;
  QLabel* Eintrag1Label = nullptr;
  QLabel* Eintrag2Label = nullptr;
};

class TWBuchTabbedControls : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMinimumClientWidth = 731;
  static constexpr int kMinimumClientHeight = 450;
  static constexpr int kForeignCards = 5;

  // `languageNames` are the six language names, index 1 to 6 at 0 to 5
  // (Windows-1252); `hintPattern` is the sound buttons' hint with "&#" for
  // the column's caption.
  TWBuchTabbedControls(QWidget* host, TabbedSharedControls shared, LanguageDictionaries& languages,
                       TabbedLayoutActions actions);

  void SetLanguageNames(const std::array<std::string, 6>& names);
  void SetSoundHintPattern(const std::string& pattern) { soundHintPattern_ = pattern; }
  // Gives the buttons, tabs and search-language buttons the faces of the
  // picture sets; a control whose set lacks its pictures keeps its drawn
  // face.
  void SetBitmapSets(TabbedBitmapSets sets);
  // The filter toggle's pressed state and faces for a set filter or none.
  void ShowFilterToggle(bool filterSet);

  // Places every control, the shared ones too, for a client area of
  // `client` inside the skin's edges. The host keeps the minimum size.
  void LayoutTabbed(QSize client, int leftEdgeWidth, int rightEdgeWidth, int bottomEdgeHeight);
  // Shows the selected card and the tabs of the others; captions the
  // search-language buttons and the mother card.
  void SetupLanguageTabs();
  // The other search side becomes the search side; the edit's text is
  // looked up on it.
  void SwitchSearchSide();
  // Runs the side switch twice, leaving the side as it was with everything
  // that follows it set again, and looks the edit's text up once, on the
  // side it ends on. (A lookup on the other side in between could shorten
  // the text while it looks for a hit there.)
  void RenewSearchSide();
  // Shows `side` (1 or 2) as the search side without running anything.
  void ShowSearchSide(int side);

  int SearchSide() const { return searchSide_; }

  // Controls.
  QFrame* HintergrundShape;
  QLabel* VerlaufImage;
  QLabel* MutterspracheImage;
  QLabel* MutterspracheTitelLabel;
  QLabel* MutterspracheLabel;
  QLabel* FremdspracheTitelLabel;
  std::array<QLabel*, kForeignCards> FremdspracheImage;
  std::array<QLabel*, kForeignCards> FremdspracheAktivLabel;
  std::array<QPushButton*, kForeignCards> FremdspracheTab;
  QLabel* SuchbegriffLabel;
  QFrame* SuchEditNeuBorderShape;
  QLineEdit* SuchEditNeu;
  QLabel* SuchenInLabel;
  QPushButton* Suchsprache1Button;
  QPushButton* Suchsprache2Button;
  QLabel* SuchergebnisLabel;
  QLabel* VertonungenTitelLabel;
  QPushButton* Sound1MMButton;
  QPushButton* Sound2MMButton;
  QPushButton* UmkehrsucheMMButton;
  QPushButton* FilterMMButton;
  QPushButton* UebernahmeMMButton;

  // Event handlers.
  void FremdspracheTabClick(int tag);
  void SuchrichtungsButtonClick(int tag);

 private:
  void MakeControls();
  void ApplyColours();
  void ShowSearchButtonFaces();
  void SwitchSearchSideThen(bool lookUp);
  std::string LanguageName(int languageIndex) const;
  int ForeignCount() const;

  QWidget* host_;
  TabbedSharedControls shared_;
  LanguageDictionaries& languages_;
  TabbedLayoutActions actions_;
  std::array<std::string, 6> languageNames_;
  std::string soundHintPattern_;
  TabbedBitmapSets sets_;
  bool filterSet_ = false;
  int searchSide_ = 1;
};

}  // namespace rure::shell
