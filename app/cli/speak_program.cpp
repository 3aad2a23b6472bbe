/*
 * Speaks a text from the terminal. It reads the saved settings, opens the dictionary through
 * ChooseDictionary, and picks a WAVE file or the sound card as output. It then locates both sound
 * tables and hands the text to SpeakText through a SpeechContext. The event loop runs until the
 * player stops or two minutes pass; any file is written only after that. Table engine errors are
 * caught and end the run with status 2.
 */
#include "app/cli/speak_program.h"

#include <chrono>
#include <memory>

#include "app/cli/dictionary_choice.h"
#include "app/shell/settings/settings.h"
#include "app/shell/settings/settings_drive_scan.h"
#include "app/sound/alsa_output.h"
#include "app/sound/event_loop.h"
#include "app/sound/locate_sound_tables.h"
#include "app/sound/sound_player.h"
#include "app/sound/speak_text.h"
#include "app/sound/wave_file_output.h"
#include "formats/dictionary/text_trim.h"
#include "platform/code_page.h"
#include "tables/orrery_env.h"
#include "tables/orrery_error.h"
#include "tables/orrery_table.h"

namespace rure::cli {
namespace {

// The longest a spoken text may take before the terminal gives up on it.
constexpr auto kLongestSpeech = std::chrono::minutes(2);

// Messages arrive in the ANSI code page and are converted to UTF-8 for the terminal.
void Problem(std::ostream& err, const std::string& ansiText) {
  err << "rureredaded: " << platform::AnsiToUtf8(ansiText) << '\n';
}

}  // namespace

int RunSpeak(const SpeakArguments& arguments, std::ostream& out, std::ostream& err) {
  // Declared before the try, so the environment outlives every table opened inside it.
  orrery::TOrreryEnv environment;
  environment.Century = false;
  environment.ErrorLevel = 0;
  try {
    shell::Settings settings = shell::ReadSettings();
    orrery::TOrreryTable dictionary("Woerterbuch");
    // The section given in UTF-8 is converted to ANSI before it is compared with the registry's
    // section names.
    const std::optional<std::string> section =
        arguments.section ? std::optional(platform::Utf8ToAnsi(*arguments.section)) : std::nullopt;
    const DictionaryChoice choice =
        ChooseDictionary(section, settings.section, settings.cd, dictionary);
    if (!choice.opened) {
      Problem(err, choice.noDictionaryInstalled ? "no dictionary is installed" : choice.problem);
      return 2;
    }

    // output owns the sink; file keeps a plain pointer to the WAVE sink, so its samples can be
    // written once playback is done.
    std::unique_ptr<sound::SoundOutput> output;
    sound::WaveFileOutput* file = nullptr;
    if (!arguments.audioOut.empty()) {
      auto fileOutput = std::make_unique<sound::WaveFileOutput>();
      file = fileOutput.get();
      output = std::move(fileOutput);
    } else {
      output = std::make_unique<sound::AlsaOutput>();
    }

    // The sound tables as the tabbed layout finds them, so both sides can
    // speak; hints are printed instead of asked.
    sound::SoundLocator locator;
    locator.cdDrives = shell::CdRomDriveLetters();
    locator.waveOutputDevice = output->DeviceAvailable();
    locator.hintSetting = settings.sound;
    locator.tabbedLayout = true;
    // Hints are printed instead of asked, and the default answer is returned, so the terminal
    // never waits for input.
    locator.hintDialog = [&err](const sound::HintRequest& hint) {
      Problem(err, hint.heading);
      return sound::HintAnswer{};
    };
    // Checked before any sound table is opened; the run ends with kNoSound (3).
    if (!locator.waveOutputDevice) {
      Problem(err, "no wave output device");
      return kNoSound;
    }
    orrery::TOrreryTable foreignTable("WaveTableFremdsprache");
    orrery::TOrreryTable motherTable("WaveTableMuttersprache");
    sound::LocateSoundTables(locator, sound::ReadSoundSection(choice.section), foreignTable,
                             motherTable);

    // --side 1 is the mother language, 2 the foreign one.
    const dictionary::Side side =
        arguments.side == 1 ? dictionary::Side::kMother : dictionary::Side::kForeign;
    sound::EventLoop loop;
    sound::PlayerHost host = loop.Host();
    int started = 0;
    // Counts every item that starts, whether recorded or synthesized; a positive number is a
    // recording and goes to out, otherwise the synthesized text is named on err. Flushing shows
    // each number as it plays.
    host.itemStarted = [&](int32_t number, const std::string& liveText) {
      ++started;
      if (number > 0) {
        out << number << '\n';
      } else {
        err << "spoken by synthesis: " << platform::AnsiToUtf8(dictionary::Trim(liveText)) << '\n';
      }
      out.flush();
    };
    sound::SoundPlayer player(*output, host);
    sound::SpeechContext context;
    context.dictionary = &dictionary;
    context.textM = choice.state.textM;
    context.textF = choice.state.textF;
    context.motherSoundTable = &motherTable;
    context.foreignSoundTable = &foreignTable;
    context.player = &player;
    // Synthesis needs both the LiveSpeech setting and no --no-live.
    context.liveSynthesis = settings.liveSpeech && !arguments.noLive;
    if (!context.SideHasSound(side)) {
      Problem(err, "no sound table for language " + std::to_string(arguments.side));
      return kNoSound;
    }
    sound::SpeakText(context, platform::Utf8ToAnsi(arguments.text), arguments.wordType, side);
    // Stop ends whatever is still playing when the time limit cuts the loop short.
    loop.RunUntil([&player] { return !player.Playing(); }, kLongestSpeech);
    player.Stop();

    // The file is written only after playback, so it holds every sample played.
    if (file != nullptr) {
      if (const std::string problem = file->WriteFile(arguments.audioOut); !problem.empty()) {
        Problem(err, problem);
        return 2;
      }
    }
    // Synthesized parts count as spoken too, so kNothingToSpeak means no item started at all.
    return started > 0 ? kSpoken : kNothingToSpeak;
  } catch (const orrery::EOrreryError& error) {
    Problem(err, error.what());
    return 2;
  }
}

}  // namespace rure::cli
