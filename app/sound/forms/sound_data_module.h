// The sound part of the program's data module: the two sound tables
// (WaveTableFremdsprache for side 2, WaveTableMuttersprache for side 1),
// the wave output and the player, driven on the user-interface thread by
// Qt's event loop. Made before the dictionary opens, when the main window
// is made: it lists the CD-ROM drives, asks once whether a wave output
// device exists, and sets the first-run mark.
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "app/shell/settings/dictionary_discovery.h"
#include "app/sound/locate_sound_tables.h"
#include "app/sound/sound_output.h"
#include "app/sound/sound_player.h"
#include "formats/dictionary/entry_fields.h"
#include "tables/orrery_table.h"

namespace rure::sound {

class SoundDataModule : public QObject {
  Q_OBJECT

 public:
  // `hintSetting` is the setting `Sound`, which the hint dialog's check box
  // may switch off; `tabbedLayout` opens the side-1 table too. Without an
  // output the sound card (ALSA) is used.
  SoundDataModule(bool& hintSetting, bool tabbedLayout,
                  std::unique_ptr<SoundOutput> output = nullptr, QObject* parent = nullptr);
  ~SoundDataModule() override;

  // LocateSoundTables for the dictionary section just opened; sets the
  // state's speechAvailable (side 2). The hint dialog is TCDHinweisDialog.
  void Locate(const std::string& section, shell::DictionaryState& state);
  // The hook for OpenDictionary and the dictionary switch.
  shell::LocateSoundTables LocateHook();

  bool SideHasSound(dictionary::Side side) const;

  // Finds the recordings of `text` (a result line's column, Windows-1252)
  // and plays them (SpeakText); `live` is the setting LiveSpeech.
  void Speak(orrery::TOrreryTable& dictionary, const std::string& textM, const std::string& textF,
             const std::string& text, int wordType, dictionary::Side side, bool live);

  SoundPlayer& Player() { return *player_; }
  SoundLocator& Locator() { return locator_; }

 private:
  bool& hintSetting_;
  std::unique_ptr<SoundOutput> output_;
  std::unique_ptr<SoundPlayer> player_;
  SoundLocator locator_;
  orrery::TOrreryTable foreignTable_{"WaveTableFremdsprache"};
  orrery::TOrreryTable motherTable_{"WaveTableMuttersprache"};
};

}  // namespace rure::sound
