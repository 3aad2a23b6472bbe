// The options dialog: the three global shortcuts, the automatic lookup and
// its delay, the result list's font, the start behaviour, the two notices
// and the dialog language. The main window applies what it chose after OK.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <array>
#include <functional>

#include "app/shell/forms/own_fenster.h"
#include "app/shell/settings/settings.h"
#include "app/toolkit/hot_key.h"
#include "app/toolkit/shortcut_field.h"

namespace rure::shell {

// The shortcuts the dialog shows: show or hide, look up in language 1, in
// language 2.
using OptionShortcuts = std::array<toolkit::THotKey*, 3>;

// Whether the table of a dialog-language letter is installed.
using LanguageInstalled = std::function<bool(char letter)>;

class TOptionenDialog : public TOwnFenster {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 440;
  static constexpr int kHeightWithLanguages = 445;
  static constexpr int kHeightWithoutLanguages = 390;
  static constexpr int kIntervalMinimum = 50;
  static constexpr int kIntervalMaximum = 9999;
  // The sample each font of the font list shows beside its name.
  static constexpr const char* kFontSample = "Abc";

  explicit TOptionenDialog(OptionShortcuts shortcuts, QWidget* parent = nullptr);

  // The steps of each show: the language list, the height, captions and
  // button bar, the shortcuts made inactive (their states remembered), the
  // fields filled from the settings, the enable rules, OK focused.
  void Prepare(const Settings& settings, const LanguageInstalled& installed);

  // After OK: the settings the dialog edits, but neither the shortcuts nor
  // the dialog language, which the main window applies itself.
  void StoreChoices(Settings& settings) const;
  // The dialog language chosen: "D" for "(Standard)" and "Deutsch", else
  // the letter of the language's row; "D" too while the group is hidden.
  char ChosenLanguageLetter() const;
  bool LanguageGroupShown() const { return languageGroupShown_; }
  // The active states the shortcuts had when the dialog was prepared.
  const std::array<bool, 3>& RememberedActive() const { return rememberedActive_; }

  // Either button: each shortcut gets back its remembered active state.
  void done(int result) override;

  QCheckBox* HotKeyCheck;
  QLabel* Hotkey0Label;
  toolkit::TShortcutField* HKGen;
  QLabel* Hotkey1Label;
  toolkit::TShortcutField* HK1mit;
  QLabel* Hotkey2Label;
  toolkit::TShortcutField* HK2mit;
  QCheckBox* DirektsucheCheck;
  QLabel* SVLabel1;
  QLineEdit* svEdit;
  QScrollBar* SVSpin;
  QLabel* SVLabel2;
  QGroupBox* FontGroupBox;
  QComboBox* Fontcombo;
  QComboBox* FontSizeCombo;
  QCheckBox* AutoStartCheck;
  QCheckBox* TrayCheck;
  QCheckBox* SprachCheck;
  QCheckBox* EndCheck;
  // Words without a recording are spoken by speech synthesis (`LiveSpeech`).
  QCheckBox* LiveSpeechCheck;
  QGroupBox* DialogspracheGroup;
  QLabel* SprachenLabel;
  QComboBox* DialogspracheCombo;

  // The enable rules of the two check boxes.
  void HotKeyCheckClick();
  void DirektsucheCheckClick();

 private:
  void FillLanguageList(const Settings& settings, const LanguageInstalled& installed);
  void FillFonts(const Settings& settings);
  void SetCaptions();

  OptionShortcuts shortcuts_;
  std::array<bool, 3> rememberedActive_{};
  bool languageGroupShown_ = false;
};

// The delay the field's text stands for: its number kept within 50 to
// 9999; 50 when it holds none.
int IntervalOfText(const QString& text);

}  // namespace rure::shell
