// The main window in the tabbed layout: the tabbed controls made on the
// window, the standard layout's own controls hidden, the layout pass, the
// captions and the show steps.
#include <QPalette>
#include <filesystem>

#include "app/lookup/start_lookup.h"
#include "app/shell/forms/form_environment.h"
#include "app/shell/forms/wbuch_dialog.h"
#include "app/shell/settings/autostart.h"
#include "app/toolkit/ansi_text.h"

namespace rure::shell {
namespace {

// The six language names by index 1 to 6.
constexpr int kLanguageNameTexts[6] = {1301, 1302, 1304, 1305, 1306, 1307};

}  // namespace

// Callers that read or write the search text go through this so they work in both layouts: the
// tabbed edit once `tabbed_` is set, the standard `SuchEdit` before that or without it.
QLineEdit* TWBuchDialog::Edit() const { return tabbed_ ? tabbed_->SuchEditNeu : SuchEdit; }

// Builds the tabbed controls on this window and connects them back to it. The callbacks turn tab
// clicks, side changes and lookups into changes of this window's session and settings. Setting
// `tabbed_` is also what makes `Edit()` return the new edit.
void TWBuchDialog::MakeTabbedLayout(LanguageDictionaries& languages) {
  TabbedLayoutActions actions;
  actions.openDictionary = [this](int index) { OpenLanguageDictionary(index); };
  // Side 1 becomes the mother side and any other number the foreign side, while `settings_.part`
  // keeps the number itself. The list headers are then worked out again and put on both result
  // columns, so `headerCaption` returns the new captions from then on.
  actions.searchSideChanged = [this](int side) {
    session_.searchSide = side == 1 ? dictionary::Side::kMother : dictionary::Side::kForeign;
    settings_.part = side;
    lookup::SetListHeaders(session_);
    ErgebnisListe->SetCaption(0, toolkit::FromAnsi(session_.header1));
    ErgebnisListe->SetCaption(1, toolkit::FromAnsi(session_.header2));
  };
  // Column 1 gets `header1`; every other column number gets `header2`.
  actions.headerCaption = [this](int column) {
    return column == 1 ? session_.header1 : session_.header2;
  };
  actions.startLookup = [this] { StartLookup(); };
  // The dialogs take the tabbed layout's colours.
  Forms().tabbedLayout = true;
  // The braces fill the struct's fields by position, so this order has to match the field order of
  // `TabbedSharedControls`.
  TabbedSharedControls shared{Rahmen, Trefferlabel, FilterLabel, Eintrag1Label, Eintrag2Label};
  tabbed_ = new TWBuchTabbedControls(this, shared, languages, std::move(actions));
  // Brings the search-language buttons into line with the session's side without calling any
  // callback, so nothing is looked up yet.
  tabbed_->ShowSearchSide(session_.searchSide == dictionary::Side::kMother ? 1 : 2);
  tabbed_->SuchEditNeu->installEventFilter(this);
  // Every selection change in the tabbed edit clears the flag, whatever caused it.
  connect(tabbed_->SuchEditNeu, &QLineEdit::selectionChanged, this,
          [this] { editSelectedByLookup_ = false; });
  // The picture sets lie beside the window skin in the program's directory.
  tabbed_->SetBitmapSets(LoadTabbedBitmapSets(
      {settings_.program,
       (std::filesystem::path(RunningProgramFile()).parent_path() / "").string()}));

  // The standard layout's own controls.
  for (QWidget* control :
       std::initializer_list<QWidget*>{Edge, SuchRegister, EingabePanel, WPlaybutton, Detailbutton,
                                       FilterAnButton, FilterAusButton}) {
    // The controls are disabled as well as hidden.
    control->hide();
    control->setEnabled(false);
  }
  // Hides the open-dictionary entry of the File menu. If the entry right after it is a separator,
  // that separator is hidden too, so no separator is left standing alone; the `i + 1` check covers
  // the entry being last.
  const QList<QAction*> fileEntries = MenueDatei->actions();
  for (int i = 0; i < fileEntries.size(); ++i) {
    if (fileEntries[i] != MenueWBOeffnen) continue;
    MenueWBOeffnen->setVisible(false);
    if (i + 1 < fileEntries.size() && fileEntries[i + 1]->isSeparator()) {
      fileEntries[i + 1]->setVisible(false);
    }
  }
  // The entry labels belong to the host, but the tabbed layout places them under the list, so they
  // are shown and enabled here.
  for (QLabel* label : {Eintrag1Label, Eintrag2Label}) {
    label->setEnabled(true);
    label->show();
  }

  connect(tabbed_->UmkehrsucheMMButton, &QPushButton::clicked, this,
          &TWBuchDialog::ShowEntryDetails);
  // The button works as a toggle. With a word-type filter set (non-zero) it runs the standard
  // filter-off handler; with none it sets a filter. In both cases the filter display is refreshed
  // afterwards.
  connect(tabbed_->FilterMMButton, &QPushButton::clicked, this, [this] {
    if (session_.wordTypeFilter != 0) {
      FilterAusButtonClick();
    } else {
      SetWordTypeFilter();
    }
    ShowFilterState();
  });
  // The sound buttons are enabled only when a `speakText` action exists. Each handler passes its
  // own button along, so the click handler can tell the two apart.
  for (QPushButton* button : {tabbed_->Sound1MMButton, tabbed_->Sound2MMButton}) {
    button->setEnabled(static_cast<bool>(actions_.speakText));
    connect(button, &QPushButton::clicked, this, [this, button] { SoundMMButtonClick(button); });
  }
  // The trainer take-over is offered in this layout only.
  const bool takeOver = static_cast<bool>(actions_.takeOverSelectedEntry);
  tabbed_->UebernahmeMMButton->setEnabled(takeOver);
  PopiTrainieren->setVisible(true);
  PopiTrainieren->setEnabled(takeOver);
  connect(tabbed_->UebernahmeMMButton, &QPushButton::clicked, this,
          &TWBuchDialog::UebernehmenButtonClick);
  setMinimumSize(TWBuchTabbedControls::kMinimumClientWidth,
                 TWBuchTabbedControls::kMinimumClientHeight);
}

void TWBuchDialog::MachResizeNeu() {
  // Without a loaded skin each edge counts as 1 pixel. For example, an 800×500 window without a
  // skin is laid out as `LayoutTabbed(800×500, 1, 1, 1)`.
  const int left = skin_.Loaded() ? skin_.PieceAt(toolkit::TSkin::kLeftEdge).width() : 1;
  const int right = skin_.Loaded() ? skin_.PieceAt(toolkit::TSkin::kRightEdge).width() : 1;
  const int bottom = skin_.Loaded() ? skin_.PieceAt(toolkit::TSkin::kBottomTile).height() : 1;
  tabbed_->LayoutTabbed(size(), left, right, bottom);
}

void TWBuchDialog::SetTabbedCaptions() {
  std::array<std::string, 6> names;
  // `names[0]` holds the text for language 1, and so on up to index 5 for language 6.
  for (size_t i = 0; i < names.size(); ++i) names[i] = Text(kLanguageNameTexts[i]);
  tabbed_->SetLanguageNames(names);
  tabbed_->SetSoundHintPattern(Text(30022));
  auto caption = [this](int number) { return toolkit::FromAnsi(Text(number)); };
  tabbed_->MutterspracheTitelLabel->setText(caption(112));
  tabbed_->FremdspracheTitelLabel->setText(caption(113));
  tabbed_->SuchbegriffLabel->setText(caption(98023));
  tabbed_->SuchenInLabel->setText(caption(98024));
  tabbed_->SuchergebnisLabel->setText(caption(98025));
  tabbed_->VertonungenTitelLabel->setText(caption(98026));
  tabbed_->UmkehrsucheMMButton->setText(caption(30015));
  tabbed_->UmkehrsucheMMButton->setToolTip(caption(30016));
  tabbed_->UebernahmeMMButton->setText(caption(30019));
  tabbed_->UebernahmeMMButton->setToolTip(caption(30017));
  // The names and the hint pattern have to be set before this call, because the tabs, the mother
  // card and the search-language buttons take their captions from them.
  tabbed_->SetupLanguageTabs();
}

void TWBuchDialog::ShowTabbedLayout() {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, kTabbedBackground);
  setPalette(colours);
  // Lays out the controls, sets up the cards, and then switches the search side twice. After that
  // everything that depends on the side has been set again, and the edit's text has been looked up
  // once.
  MachResizeNeu();
  tabbed_->SetupLanguageTabs();
  tabbed_->RenewSearchSide();
}

void TWBuchDialog::OpenLanguageDictionary(int index) {
  // The edit's text is saved before the switch and written back after it, so the dictionary switch
  // does not change what the user typed.
  const std::string text = ForgetLookup();
  session_.wordTypeFilter = 0;
  ShowFilterState();
  // When no action is set, `speech` is false and nothing is called.
  const bool speech = actions_.openLanguageDictionary && actions_.openLanguageDictionary(index);
  DictionarySwitched(speech, "");
  Edit()->setText(toolkit::FromAnsi(text));
}

}  // namespace rure::shell
