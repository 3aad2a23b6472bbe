/*
 * Starts the window program. It parses the desktop call, sets up the Qt application, stops unless
 * it is the first instance, binds the table engine, reads settings and dialog texts, and finds and
 * opens a dictionary. It then builds the main window from actions that capture these locals, wires
 * requests from later starts, the skin, the placement and the first show mode, schedules the info
 * download and runs the event loop. Every local lives until application.exec returns, which keeps
 * the reference captures valid.
 */
#include "app/gui/program_start.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/desktop_call.h"
#include "app/desktop/send_keys.h"
#include "app/desktop/xtest_key_player.h"
#include "app/gui/window_state_file.h"
#include "app/lookup/lookup_session.h"
#include "app/online/forms/exit_info_dialog.h"
#include "app/online/forms/wbmeldungen_dialog.h"
#include "app/online/info_download.h"
#include "app/online/info_schedule.h"
#include "app/shell/forms/enter_key_filter.h"
#include "app/shell/forms/error_handler.h"
#include "app/shell/forms/form_environment.h"
#include "app/shell/forms/meldung_dialog.h"
#include "app/shell/forms/own_fenster.h"
#include "app/shell/forms/tooltip_times.h"
#include "app/shell/forms/wbauswahl_dialog.h"
#include "app/shell/forms/wbuch_dialog.h"
#include "app/shell/settings/autostart.h"
#include "app/shell/settings/command_line.h"
#include "app/shell/settings/dictionary_discovery.h"
#include "app/shell/settings/language_dictionaries.h"
#include "app/shell/settings/settings.h"
#include "app/shell/settings/settings_cleanup.h"
#include "app/shell/settings/settings_save.h"
#include "app/shell/settings/settings_startup.h"
#include "app/shell/settings/settings_trainer.h"
#include "app/shell/settings/settings_window_placement.h"
#include "app/shell/settings/single_instance.h"
#include "app/shell/texts/dialog_texts.h"
#include "app/shell/window/error_log.h"
#include "app/shell/window/help_pages.h"
#include "app/sound/forms/sound_data_module.h"
#include "app/toolkit/qt_event_loop.h"
#include "app/toolkit/skin.h"
#include "app/trainer/take_over_dialogs.h"
#include "formats/dialog_texts/orrery_dialog_text_table.h"
#include "formats/dictionary/dictionary_kind.h"
#include "platform/code_page.h"
#include "platform/connectivity.h"
#include "platform/paths.h"
#include "tables/engine_binding.h"
#include "tables/fatal_exit.h"
#include "tables/orrery_env.h"
#include "tables/orrery_table.h"

namespace rure::gui {
namespace {

constexpr const char* kApplicationTitle = "Valdo WB";

// The log lies in the program's directory when that can be written, else in
// the user's data directory.
std::filesystem::path ErrorLogPath(const shell::Settings& settings) {
  std::error_code error;
  // An empty program path goes straight to the data directory, and so does a directory that exists
  // but fails access(W_OK).
  if (!settings.program.empty()) {
    const std::filesystem::path directory = platform::ResolvePath(settings.program);
    if (std::filesystem::is_directory(directory, error) && access(directory.c_str(), W_OK) == 0) {
      return directory / shell::kErrorLogName;
    }
  }
  const char* dataHome = getenv("XDG_DATA_HOME");
  const char* home = getenv("HOME");
  std::filesystem::path directory;
  // Only absolute values count: an empty or relative XDG_DATA_HOME falls back to HOME, and with
  // neither the empty path is returned.
  if (dataHome && *dataHome == '/') {
    directory = std::filesystem::path(dataHome) / "rureredaded";
  } else if (home && *home == '/') {
    directory = std::filesystem::path(home) / ".local/share/rureredaded";
  } else {
    return {};
  }
  // A failure to create the directory lands in error and is ignored; the path is returned anyway.
  std::filesystem::create_directories(directory, error);
  return directory / shell::kErrorLogName;
}

}  // namespace

int RunWindowProgram(int argc, char** argv) {
  // The program name is skipped only when argc is above 0.
  const desktop::DesktopCall call =
      desktop::ParseDesktopCall(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  shell::TErrorHandlingApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  // Desktops match the windows with the menu entry ./run installs.
  QGuiApplication::setDesktopFileName(QStringLiteral("rureredaded"));
  // The tray keeps the program alive; only closing the main window ends it.
  QApplication::setQuitOnLastWindowClosed(false);
  // The filters are locals installed on the application, so they must outlive exec, as they do
  // here.
  shell::EnterKeyFilter enterKeys;
  application.installEventFilter(&enterKeys);
  QApplication::setStyle(new shell::ToolTipStyle);
  shell::ToolTipDuration toolTips;
  application.installEventFilter(&toolTips);

  const shell::CommandLineWords words =
      shell::ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // A capture call asks for kCapture2 on side 2 and kCapture1 on any other side; every other call
  // asks for kRestore.
  shell::InstanceRequest request = shell::InstanceRequest::kRestore;
  if (call.kind == desktop::DesktopCall::Kind::kCapture) {
    request = call.side == 2 ? shell::InstanceRequest::kCapture2 : shell::InstanceRequest::kCapture1;
  }
  shell::SingleInstance instance(shell::DefaultInstanceName(), request);
  // When this is not the first instance, this start ends with exit code 0; its request was handed
  // to SingleInstance's constructor.
  if (!instance.IsFirst()) return 0;

  // The table engine: a failure to load it is shown, then the program ends.
  orrery::SetFatalHandler([](const std::string& message) {
    shell::ShowMessage(shell::kProblemCaptionNumber, message, 2, true);
  });
  // Exit code 1 when the engine cannot be bound. The handler set above covers only this call and
  // is cleared right after it.
  if (!orrery::BindEngineStrictly()) return 1;
  orrery::SetFatalHandler({});
  orrery::TOrreryEnv environment;
  environment.Century = false;
  environment.ErrorLevel = 0;

  shell::Settings settings = shell::ReadSettings();
  shell::DialogTexts texts(std::make_unique<dialog_texts::OrreryDialogTextTable>(),
                           settings.program + "Data");
  // Dialog texts come from the Data folder under settings.program, then the language named by the
  // settings' one-letter code is loaded.
  texts.LoadDialogLanguage(std::string(1, settings.languageLetter));
  // Forms() keeps a pointer to this local, which stays valid because texts outlives the event loop
  // below.
  shell::Forms().texts = &texts;
  shell::SetErrorLogFile(ErrorLogPath(settings));
  shell::RemoveOlderInstallationKeys();

  // The tabbed layout lists one dictionary per language, the standard one
  // every installed section.
  shell::LanguageDictionaries languages;
  shell::DictionaryList& dictionaries = languages.list;
  // The tabbed layout (newService) searches one dictionary per language; otherwise every
  // dictionary of the settings' section and cd is listed.
  if (words.newService) {
    shell::FindLanguageDictionaries(languages, settings.section, settings.languageLetter,
                                    [&texts](int number) { return texts.LookupText(number, ""); });
  } else {
    shell::FindDictionaries(dictionaries, settings.section, settings.cd);
  }
  orrery::TOrreryTable dictionary("Woerterbuch");
  shell::DictionaryState state;
  // The sound tables, the wave output and the player; the tabbed layout
  // speaks both languages.
  sound::SoundDataModule soundModule(settings.sound, words.newService);
  const shell::StartupState started = shell::OpenStartupDictionary(
      dictionaries, state, dictionary, soundModule.LocateHook(),
      [&texts](const lookup::NumberedText& caption, const lookup::NumberedText& text) {
        shell::Meldungsfenster(texts.LookupText(text.number, text.germanDefault),
                               texts.LookupText(caption.number, caption.germanDefault), 1, true,
                               false);
      });
  // When opening the startup dictionary ends the start, the program exits with 0 before any window
  // is built.
  if (started == shell::StartupState::kEnded) return 0;

  lookup::LookupSession session;
  session.dictionary = &dictionary;
  // The session copies the two language names; openLanguageDictionary copies them again after each
  // switch.
  session.textM = state.textM;
  session.textF = state.textF;
  session.kind = dictionary::DictionaryKindOf(dictionary.TableName());

  shell::MainWindowContext context;
  context.session = &session;
  context.settings = &settings;
  context.texts = &texts;
  context.words = words;
  context.speechAvailable = state.speechAvailable;
  context.trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
  if (words.newService) context.languages = &languages;
  shell::MainWindowActions actions;
  // The maker's info picture: fetched at most every 14 days once the window
  // is up, shown when the program ends.
  const int infoNumber = online::InfoNumber(settings.infoId, words.noInfo);
  const online::InfoPaths infoPaths = online::InfoPathsFor(settings.program, infoNumber);
  // Shows the picture only when an info number is set and the picture file exists; an error from
  // exists counts as a missing file.
  actions.showExitInfo = [infoNumber, infoPaths] {
    std::error_code error;
    if (infoNumber != online::kNoInfoNumber &&
        std::filesystem::exists(infoPaths.pictureFile, error)) {
      online::ShowExitInfo(infoPaths.pictureFile, infoPaths.areasFile, infoPaths.dataDirectory);
    }
  };
  actions.showDictionaryMessages = [] { online::ShowWBMeldungen(); };
  // The help pages lie in the program's directory like the skin.
  std::filesystem::path helpFolder = platform::ResolvePath(settings.program + shell::kHelpFolder);
  // Falls back to the folder next to the running program file when the settings' program directory
  // has no help folder.
  if (!std::filesystem::is_directory(helpFolder)) {
    helpFolder =
        std::filesystem::path(shell::RunningProgramFile()).parent_path() / shell::kHelpFolder;
  }
  actions.showHelpTopic = [helpFolder](int topic) {
    const std::filesystem::path page = shell::HelpPagePath(helpFolder, topic);
    // Nothing opens when HelpPagePath returns an empty path.
    if (!page.empty()) shell::OpenTarget(QUrl::fromLocalFile(QString::fromStdString(page)));
  };
  actions.saveSettings = [&] {
    shell::SaveSettings(settings, dictionaries, shell::RunningProgramFile());
  };
  // F11: the dictionary switch needs the window, which is made after its actions.
  shell::TWBuchDialog* mainWindow = nullptr;
  shell::DictionarySwitchTarget switchTarget{&dictionaries, &state, &dictionary,
                                             soundModule.LocateHook()};
  // mainWindow stays null until the window is built, so an earlier call is ignored.
  actions.switchDictionary = [&] {
    if (mainWindow != nullptr) shell::SwitchDictionary(*mainWindow, switchTarget);
  };
  actions.openLanguageDictionary = [&](int index) {
    // After opening, the session takes the new language names, and takes the new kind only when a
    // table is active; the return value reports whether speech is available.
    shell::OpenDictionary(index, dictionaries, state, dictionary, soundModule.LocateHook());
    session.textM = state.textM;
    session.textF = state.textF;
    if (dictionary.Active()) session.kind = dictionary::DictionaryKindOf(dictionary.TableName());
    return state.speechAvailable;
  };
  auto sideOf = [](int side) {
    // Side 1 is the mother-tongue side; any other number is the foreign side.
    return side == 1 ? dictionary::Side::kMother : dictionary::Side::kForeign;
  };
  actions.sideHasSound = [&soundModule, sideOf](int side) {
    return soundModule.SideHasSound(sideOf(side));
  };
  actions.speakText = [&, sideOf](const std::string& text, int wordType, int side) {
    soundModule.Speak(dictionary, session.textM, session.textF, text, wordType, sideOf(side),
                      settings.liveSpeech);
  };
  // The details window speaks the foreign language.
  actions.pronounceWord = [&](const std::string& word, int wordType) {
    soundModule.Speak(dictionary, session.textM, session.textF, word, wordType,
                      dictionary::Side::kForeign, settings.liveSpeech);
  };
  // The trainer take-over; its collection tree is read on first use.
  const std::optional<shell::VocabularyTrainer> trainer = shell::FindVocabularyTrainer();
  trainer::TakeOverDialogs takeOver(trainer ? trainer->collectionFolder : std::string());
  // Built fresh on each call from the current dictionary and foreign language name.
  const trainer::SoundNumberFinder takeOverSounds = [&](const std::string& s2, int wordType) {
    return trainer::DictionarySoundNumbers(dictionary, session.textF)(s2, wordType);
  };
  actions.takeOverSelectedEntry = [&](shell::TWBuchDialog& shown) {
    trainer::TakeOverSource source;
    for (const lookup::ResultRow& row : session.results.Rows()) {
      source.resultLines.push_back(row.text);
    }
    source.selectedRow = shown.SelectedRow();
    // A negative row means no selection, and the word type keeps its default.
    if (source.selectedRow >= 0) {
      source.selectedWordType = session.results.Row(source.selectedRow).datum;
    }
    // The direction is 1 when searching from the mother-tongue side, else 2.
    source.searchDirection = session.searchSide == dictionary::Side::kMother ? 1 : 2;
    source.languageName1 = session.textM;
    source.languageName2 = session.textF;
    // After the take-over, the focus returns to the main window's edit field.
    takeOver.Run(source, trainer::RootIcon(dictionary.TableName(), words.newService),
                 [&shown] { shown.Edit()->setFocus(); }, takeOverSounds);
  };
  // Keystrokes replayed into the window in front (the copy of a capture).
  desktop::XTestKeyPlayer keyPlayer;
  // keyPlayer is declared first, so it is destroyed after keySender.
  desktop::KeySender keySender(keyPlayer);
  actions.sendKeys = [&keySender](const std::string& keys) { return keySender.SendKeys(keys); };
  actions.findLanguagesAgain = [&] {
    shell::FindLanguageDictionaries(languages, "", settings.languageLetter,
                                    [&texts](int number) { return texts.LookupText(number, ""); });
  };
  shell::TWBuchDialog window(context, std::move(actions));
  // Set before the event loop runs, so switchDictionary finds the window from its first use on.
  mainWindow = &window;
  // With quitOnLastWindowClosed off, this signal is the path that ends the event loop.
  QObject::connect(&window, &shell::TWBuchDialog::closed, &application, &QApplication::quit);
  WatchWindowState(window);
  // Every window of the program shows the tray's picture.
  QApplication::setWindowIcon(window.TrayIcon->icon());

  // A later start asks this one to come to the front.
  std::unique_ptr<QSocketNotifier> requests;
  // A notifier is made only when there is a request descriptor; each time it is readable, the
  // queued requests are served on the window.
  if (instance.RequestDescriptor() >= 0) {
    requests = std::make_unique<QSocketNotifier>(instance.RequestDescriptor(),
                                                 QSocketNotifier::Read);
    QObject::connect(requests.get(), &QSocketNotifier::activated, &window, [&] {
      instance.ServeRequests([&window](shell::InstanceRequest asked) {
        switch (asked) {
          case shell::InstanceRequest::kRestore:
            window.ShowMainWindow(0);
            break;
          case shell::InstanceRequest::kCapture1:
            window.HotKey1mitKeyDown();
            break;
          case shell::InstanceRequest::kCapture2:
            window.HotKey2mitKeyDown();
            break;
        }
      });
    });
  }

  // The skin lies in the program's directory; without one the window draws
  // a plain frame.
  toolkit::TSkin skin;
  // Tries the settings' program directory first, then the folder of the running program file; the
  // first load that succeeds supplies the window's skin and the dialogs' title strip.
  if (skin.Load(platform::ResolvePath(settings.program + toolkit::kWindowSkinFile)) ||
      skin.Load((std::filesystem::path(shell::RunningProgramFile()).parent_path() /
                 toolkit::kWindowSkinFile)
                    .string())) {
    window.SetSkin(skin);
    shell::TOwnFenster::SetTitleStrip(skin.PieceAt(toolkit::TSkin::kDialogTitleStrip));
  }

  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The placement is computed from the primary screen's full size.
  window.ApplyPlacement(shell::PlaceMainWindow(settings, screen.width(), screen.height()));
  if (call.kind == desktop::DesktopCall::Kind::kCapture) {
    // The window in front still has the selection: copied now, the window
    // comes up with it once WarteTimer fires.
    if (call.side == 2) {
      window.HotKey2mitKeyDown();
    } else {
      window.HotKey1mitKeyDown();
    }
  } else if ((settings.tray || words.autostart) && call.kind == desktop::DesktopCall::Kind::kNone) {
    // The tray start happens only for a plain call (kNone) with the tray setting or the autostart
    // word; every other call shows the window.
    window.StartInTray();
  } else {
    window.ShowMainWindow(0);
  }
  // The download's steps run on the window's event loop; a failure goes to
  // the program's error handler and leaves the picture's date alone, so the
  // next start tries again.
  toolkit::TQtEventLoop infoLoop;
  // The download runs on infoLoop, and its failed callback converts the UTF-8 message with
  // Utf8ToAnsi before handing it to the error handler.
  online::InfoDownload infoDownload(
      infoLoop,
      {infoNumber, settings.ftpDelay, infoPaths,
       {settings.ftpServer, settings.ftpUser, settings.ftpPassword}, {}},
      {.failed = [](const std::string& error) {
        shell::HandleUnhandledError(platform::Utf8ToAnsi(error));
      }});
  // A zero-delay timer starts the download on the event loop's first pass, after the window has
  // been shown or sent to the tray.
  QTimer::singleShot(0, &window, [&infoDownload] {
    infoDownload.Start(false, platform::IsConnected);
  });
  // Everything above, including the objects the actions capture by reference, lives until exec
  // returns.
  return application.exec();
}

}  // namespace rure::gui
