// The main window in the standard layout: the search tabs with the search
// edit, the button frame, the result list with the hit-count and filter
// labels, the menu bar, the popup menu of the list and the tray icon with
// its menu. Lookups run through the lookup session (app/lookup); the window
// shows what they leave there.
#pragma once

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <string>

#include "app/lookup/lookup_session.h"
#include "app/shell/settings/command_line.h"
#include "app/shell/texts/dialog_texts.h"
#include "app/shell/settings/settings.h"
#include "app/shell/settings/settings_window_placement.h"
#include "app/shell/forms/wbuch_dialog_tabbed.h"
#include "app/toolkit/header_list_box.h"
#include "app/toolkit/hot_key.h"
#include "app/toolkit/skin.h"

namespace rure::shell {

class TWBuchDialog;

// What the main window works on; everything outlives the window.
struct MainWindowContext {
  lookup::LookupSession* session = nullptr;
  Settings* settings = nullptr;
  DialogTexts* texts = nullptr;
  CommandLineWords words;
  bool speechAvailable = false;  // a sound table of the open dictionary was found
  // The desktop shows tray icons. Without a tray the window minimises
  // instead of going there, so that it can always be brought back.
  bool trayAvailable = true;
  // The languages of the tabbed layout ("newservice"); without them the
  // window keeps the standard layout.
  LanguageDictionaries* languages = nullptr;
};

// Work of other windows and subsystems that the main window starts. A menu
// entry or button whose action is not set is disabled.
struct MainWindowActions {
  // Speech output (F12, "Sprache", popup "Sprachausgabe", the tabbed
  // layout's sound buttons): whether the sound table of side 1 or 2 is open,
  // and speaking a result line's column (Windows-1252) as words of a type on
  // a side.
  std::function<bool(int side)> sideHasSound;
  std::function<void(const std::string& text, int wordType, int side)> speakText;
  // Speaks a word of the foreign language as a word of the given type (the
  // details window's "Sprache").
  std::function<void(const std::string& word, int wordType)> pronounceWord;
  std::function<void()> switchDictionary;        // F11
  // Tabbed layout: opens entry `index` of the language list into the
  // dictionary table and the session; true when it can be spoken.
  std::function<bool(int index)> openLanguageDictionary;
  // The trainer take-over of the selected row ("Trainieren" of the tabbed
  // layout, popup "Eintrag trainieren"); the window's state is read from
  // the session and the list.
  std::function<void(TWBuchDialog& window)> takeOverSelectedEntry;
  std::function<void()> showDictionaryMessages;  // "Wörterbuch-Meldungen"
  std::function<void(int topic)> showHelpTopic;  // "Inhalt", "Kontakt"
  // Replays keystrokes into the window in front (SendKeys); unset, nothing
  // can be replayed (result 1).
  std::function<int(const std::string& keys)> sendKeys;
  // Tabbed layout, after another dialog language was chosen: finds the
  // installed languages again without a saved section.
  std::function<void()> findLanguagesAgain;
  std::function<void()> saveSettings;            // when the window closes
  std::function<void()> showExitInfo;            // after the window closed
};

class TWBuchDialog : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimumWidth = 490;
  static constexpr int kMinimumHeight = 245;
  static constexpr int kStartTimerInterval = 10;
  static constexpr int kWarteTimerInterval = 100;

  TWBuchDialog(const MainWindowContext& context, MainWindowActions actions,
               QWidget* parent = nullptr);

  // Bring the window up; with side 1 or 2 also look up the clipboard's text
  // in that language.
  void ShowMainWindow(int side);
  // Into the notification area.
  void HideToTray();
  // Flips the global shortcuts together and captions the tray menu entry.
  void ToggleHotkeys();
  // Sets the three combinations, lets all three go and, when `on`, makes
  // them active again (start-up, after the options dialog).
  void ActivateHotkeys(int32_t general, int32_t first, int32_t second, bool on);
  // The options dialog ("Optionen") and, after OK, what it chose applied.
  void ExtrasOptionenClick();
  // The full lookup of the edit's text (Enter).
  void StartLookup();
  // Start in the notification area: StartTimer puts the window there.
  void StartInTray();
  // Where and how big the window is when it is next shown.
  void ApplyPlacement(const WindowPlacement& placement);
  // Loads a dialog language; the captions are fetched again when it changed.
  void LoadDialogLanguage(char letter);
  // Fetches every caption in the current dialog language.
  void SetCaptions();
  // The search tabs' captions and the column captions after a dictionary
  // was opened.
  void DictionaryChanged();
  // The layout pass of the layout in use.
  void MachResize();
  // The layout pass of the tabbed layout (part of MachResize).
  void MachResizeNeu();
  // Draws the window's frame from the skin's pieces from now on.
  void SetSkin(const toolkit::TSkin& skin);
  // The word-type filter dialog and its choice ("Filter an").
  void SetWordTypeFilter();
  // The details window of the selected result row (double click, "Umkehr",
  // Ctrl+U).
  void ShowEntryDetails();
  // Before another dictionary opens: empties the result list and the edit
  // and shows the idle hit count; returns the edit's text, trimmed.
  std::string ForgetLookup();
  // After another dictionary opened: whether it can be spoken, its
  // captions, and the text looked up again when there is one.
  void DictionarySwitched(bool speechAvailable, const std::string& text);
  // Speaks the selected result line's column of the side's language, with
  // the notices when there is nothing to speak or nothing selected; then the
  // search edit has the focus. Nothing happens while the side has no sound.
  void SpeakSelectedEntry(int side);
  // The tabbed layout's sound buttons: the side is the button's tag, a tag
  // outside 1 to 2 counting as 2.
  void SoundMMButtonClick(QPushButton* button);

  bool IsShown() const { return shown_; }
  // The search edit of the layout in use.
  QLineEdit* Edit() const;
  // The tabbed layout's own controls; null in the standard layout.
  TWBuchTabbedControls* Tabbed() const { return tabbed_; }
  lookup::LookupSession& Session() { return session_; }

  // Controls.
  QWidget* menupanel;
  QMenuBar* MenuBar;
  QMenu* MenueDatei;
  QAction* MenueWBOeffnen;
  QAction* MenueProgrammBeenden;
  QMenu* MenueExtras;
  QAction* ExtrasOptionen;
  QMenu* MenueService;
  QAction* ServiceWBMeldungen;
  QAction* ServiceKontakt;
  QAction* ServiceInternet;
  QMenu* MenueHilfe;
  QAction* HilfeInhalt;
  QAction* HilfeInfo;
  QFrame* Edge;
  QTabBar* SuchRegister;
  QFrame* EingabePanel;
  QLineEdit* SuchEdit;
  QToolButton* EingabeButton;
  QPushButton* WPlaybutton;
  QPushButton* Detailbutton;
  QPushButton* FilterAnButton;
  QPushButton* FilterAusButton;
  QFrame* Rahmen;
  toolkit::THeaderListBox* ErgebnisListe;
  QLabel* Trefferlabel;
  QLabel* FilterLabel;
  QLabel* Eintrag1Label;
  QLabel* Eintrag2Label;
  QMenu* PopiMenu;
  QAction* PopiSprachausgabe;
  QAction* PopiUmkehrsuche;
  QAction* PopiTrainieren;
  QAction* PopiKopieren;
  QTimer* TastenTimer;
  QTimer* StartTimer;
  QSystemTrayIcon* TrayIcon;
  QMenu* TrayMenu;
  QAction* TrayNachschlagen;
  QAction* TrayHotkey;
  QAction* TrayBeenden;
  toolkit::THotKey* HotKey;      // show or hide
  toolkit::THotKey* HotKey1mit;  // capture, language 1
  toolkit::THotKey* HotKey2mit;  // capture, language 2
  QTimer* WarteTimer;            // reads the clipboard after the copy

  // Event handlers.
  bool SuchEditKeyDown(QKeyEvent* event);  // true: the key goes no further
  // Ctrl+U and Ctrl+C belong to the window (reverse search, copying the
  // selected row's translation) also while the focus is in the edit.
  bool IsWindowShortcutInEdit(const QKeyEvent* event) const;
  void SuchEditKeyPress(QKeyEvent* event);
  void TastenTimerTimer();
  void ErgebnisListeClick();
  void ErgebnisListeEnter();
  void TrefferlabelClick();
  void FilterLabelClick();
  void SuchRegisterChange(int index);
  void FilterAusButtonClick();
  void TrayIconMouseDown();
  void TrayBeendenClick();
  void StartTimerTimer();
  void CopyTranslation();
  // The take-over commands: the tabbed layout's button and the popup item.
  void UebernehmenButtonClick();
  // The result row selected in the list; -1 when none is.
  int SelectedRow() const;
  void HotKeyKeyDown();
  void HotKey1mitKeyDown();
  void HotKey2mitKeyDown();
  void WarteTimerTimer();

 signals:
  // A lookup has filled the list (full, automatic or filter change).
  void lookupFinished();
  // The window closed; the program ends.
  void closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void MakeControls();
  void MakeMenus();
  void MakePopupMenu();
  void MakeTray();
  void MakeHotkeys();
  // Empties the clipboard, replays Ctrl+C into the window in front and
  // looks its text up in language `side` when WarteTimer fires.
  void CaptureSelection(int side);
  int SendKeys(const std::string& keys);
  // Without an X display the hotkeys cannot work: said once a run.
  void SayOnceWithoutHotkeys();
  void MakeTabbedLayout(LanguageDictionaries& languages);
  void SetTabbedCaptions();
  // The show steps of the tabbed layout: colours, cards, tabs, and the
  // search side switched twice.
  void ShowTabbedLayout();
  // A language tab was clicked: the dictionary of entry `index` opens and
  // the edit's text stays for the lookups that follow.
  void OpenLanguageDictionary(int index);
  void ConnectControls();
  void FormShow();
  void FormKeyDown(QKeyEvent* event);
  // Runs a lookup of the session. One runs at a time: a full lookup asked
  // for while another runs (the automatic lookup lets events through) stops
  // that one and follows it; so does closing the window.
  // An automatic lookup asked for while another runs is dropped.
  enum class LookupKind { kFull, kAutomatic };
  void RunLookup(const std::function<void()>& lookup, LookupKind kind);
  void RunOneLookup(const std::function<void()>& lookup);
  void ConnectSession();
  void ShowSession(const std::string& editTextBefore);
  void ShowEntryLabels();
  void ShowIdleEntryLabels();
  void ShowFilterState();
  void ShowIdleHitCount();
  void RememberPlacement();
  void RememberBounds();
  void EnableActions();
  QRect MinimiseSpot() const;
  QRect CloseSpot() const;
  std::string Text(int number) const;
  // Width measure of the word-type column: its longest name fits.
  int WordTypeColumnMeasure() const;
  // Access keys of their own for the window's controls and menu titles.
  void UniqueAccessKeys();

  lookup::LookupSession& session_;
  Settings& settings_;
  DialogTexts& texts_;
  CommandLineWords words_;
  bool speechAvailable_;
  bool trayAvailable_;
  MainWindowActions actions_;

  bool shown_ = false;
  int warteTag_ = 0;  // the side WarteTimer looks up in
  bool exitFromTray_ = false;
  bool startMaximised_ = false;
  bool lookupRunning_ = false;
  bool pendingFullLookup_ = false;
  bool pendingClose_ = false;
  std::string editTextBeforeLookup_;
  // The edit's selection is the whole text that a full lookup selected.
  bool editSelectedByLookup_ = false;
  toolkit::TSkin skin_;
  TWBuchTabbedControls* tabbed_ = nullptr;
  bool dragging_ = false;
  QPoint dragOffset_;
};

}  // namespace rure::shell
