/*
 * Builds the sound side of the data module. The constructor picks the output, using ALSA when none
 * is given, and gives the player host callbacks that run its work on this object's thread. It also
 * fills the locator once with the CD drives, the device check and the first-run mark. Locate runs
 * the table search against the shared hint setting and closes the tables of sides left without
 * sound. Speak hands both tables and the player to SpeakText.
 */
#include "app/sound/forms/sound_data_module.h"

#include <QApplication>
#include <QTimer>

#include "app/shell/forms/form_environment.h"
#include "app/shell/settings/settings_drive_scan.h"
#include "app/sound/alsa_output.h"
#include "app/sound/forms/cd_hinweis_dialog.h"
#include "app/sound/speak_text.h"

namespace rure::sound {

SoundDataModule::SoundDataModule(bool& hintSetting, bool tabbedLayout,
                                 std::unique_ptr<SoundOutput> output, QObject* parent)
    : QObject(parent), hintSetting_(hintSetting), output_(std::move(output)) {
  if (!output_) output_ = std::make_unique<AlsaOutput>();
  PlayerHost host;
  // The output reports from its own thread; the player goes on here.
  host.post = [this](std::function<void()> task) {
    // A queued invocation runs the task later from this object's event loop, so reports posted
    // from the output's worker thread reach the player on the user-interface thread.
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
  };
  host.startTimer = [this](int milliseconds, std::function<void()> task) {
    // With this as context, a pending timer is dropped if the module is destroyed first.
    QTimer::singleShot(milliseconds, this, std::move(task));
  };
  host.waitCursor = [](bool waiting) {
    if (waiting) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
  };
  // The player keeps a reference to *output_; output_ is declared before player_, so it is
  // destroyed after the player.
  player_ = std::make_unique<SoundPlayer>(*output_, std::move(host));
  locator_.cdDrives = shell::CdRomDriveLetters();
  locator_.waveOutputDevice = output_->DeviceAvailable();
  locator_.firstRun = true;
  locator_.tabbedLayout = tabbedLayout;
  locator_.hintDialog = AskCdHint;
  locator_.lookupText = [](int number, std::string_view german) {
    return shell::Forms().texts != nullptr ? shell::Forms().LookupText(number, german)
                                           : std::string(german);
  };
}

SoundDataModule::~SoundDataModule() { player_->Stop(); }

void SoundDataModule::Locate(const std::string& section, shell::DictionaryState& state) {
  // What plays belongs to the tables about to be replaced.
  player_->Stop();
  // The locator works on its own copy; copying the value back after the search carries a ticked
  // check box into the caller's setting.
  locator_.hintSetting = hintSetting_;
  const SoundAvailability available =
      LocateSoundTables(locator_, ReadSoundSection(section), foreignTable_, motherTable_);
  hintSetting_ = locator_.hintSetting;
  // The search leaves the tables of sides without sound as they were, so they are closed here and
  // SideHasSound then reports false.
  if (!available.foreign) foreignTable_.Close();
  if (!available.mother) motherTable_.Close();
  state.speechAvailable = available.foreign;
}

shell::LocateSoundTables SoundDataModule::LocateHook() {
  return [this](const std::string& section, shell::DictionaryState& state) {
    Locate(section, state);
  };
}

bool SoundDataModule::SideHasSound(dictionary::Side side) const {
  return (side == dictionary::Side::kMother ? motherTable_ : foreignTable_).Active();
}

void SoundDataModule::Speak(orrery::TOrreryTable& dictionary, const std::string& textM,
                            const std::string& textF, const std::string& text, int wordType,
                            dictionary::Side side, bool live) {
  SpeechContext context;
  context.dictionary = &dictionary;
  context.textM = textM;
  context.textF = textF;
  context.motherSoundTable = &motherTable_;
  context.foreignSoundTable = &foreignTable_;
  context.player = player_.get();
  context.liveSynthesis = live;
  SpeakText(context, text, wordType, side);
}

}  // namespace rure::sound
