// The options dialog from the menu "Extras": shown with the current
// settings and hotkeys; after OK its choices are applied at once and all
// settings saved.
#include <filesystem>

#include "app/shell/forms/modal_dialogs.h"
#include "app/shell/forms/optionen_dialog.h"
#include "app/shell/forms/wbuch_dialog.h"
#include "app/toolkit/ansi_text.h"
#include "platform/paths.h"

namespace rure::shell {

void TWBuchDialog::ExtrasOptionenClick() {
  TOptionenDialog dialog({HotKey, HotKey1mit, HotKey2mit}, this);
  dialog.Prepare(settings_, [this](char letter) {
    const std::string path = texts_.TablePath(std::string(1, letter));
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(platform::ResolvePath(path), error);
  });
  const int result = RunModal(dialog);
  if (result == QDialog::Accepted) {
    // The shortcuts: combinations and active state from the dialog, all
    // three let go and taken again.
    settings_.hotKey = dialog.HKGen->HotKey();
    settings_.hotKey1 = dialog.HK1mit->HotKey();
    settings_.hotKey2 = dialog.HK2mit->HotKey();
    ActivateHotkeys(settings_.hotKey, settings_.hotKey1, settings_.hotKey2,
                    dialog.HotKeyCheck->isChecked());

    dialog.StoreChoices(settings_);

    const char old = settings_.languageLetter;
    if (dialog.LanguageGroupShown()) {
      const char letter = dialog.ChosenLanguageLetter();
      if (letter != old) {
        LoadDialogLanguage(letter);
        if (tabbed_) {
          // The languages' names and order follow the dialog language.
          if (actions_.findLanguagesAgain) actions_.findLanguagesAgain();
          OpenLanguageDictionary(0);
          tabbed_->SetupLanguageTabs();
          tabbed_->RenewSearchSide();
        }
      }
    } else {
      // Stored for the next start; the texts on screen stay.
      settings_.languageLetter = dialog_texts::kGermanLetter;
    }

    ErgebnisListe->SetRowFont(QFont(toolkit::FromAnsi(settings_.fontName), settings_.fontSize));
    TastenTimer->setInterval(settings_.interval);
    MachResize();
    if (actions_.saveSettings) actions_.saveSettings();
  }
  Edit()->setFocus();
}

}  // namespace rure::shell
