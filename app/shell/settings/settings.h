// The program's settings: the values of the settings key
// HKEY_LOCAL_MACHINE\Software\Zarnik\Valdo\Dictionary, read once at start-up
// and kept in memory until SaveSettings writes them back.
#pragma once

#include <cstdint>
#include <string>

namespace rure::shell {

// A shortcut is a key code in the low byte plus these modifier bits.
inline constexpr int32_t kShortcutShift = 8192;
inline constexpr int32_t kShortcutCtrl = 16384;
inline constexpr int32_t kShortcutAlt = 32768;

// The maker's FTP server and its login, the defaults of `FTPServer`,
// `FTPUser` and `FTPPassword`: build settings (RURE_FTP_SERVER, RURE_FTP_USER,
// RURE_FTP_PASSWORD).
extern const char* const kDefaultFtpServer;
extern const char* const kDefaultFtpUser;
extern const char* const kDefaultFtpPassword;

struct Settings {
  std::string program;  // `Program`: upper-cased, with a trailing backslash when not empty
  std::string cd;       // `CD`: upper-cased, with a trailing backslash when not empty
  std::string section;  // `Section`: the dictionary last used
  int32_t part = 1;     // `Part`: search side, 1 or 2
  int32_t hotKey = kShortcutCtrl + 'W';   // `HotKey`: show or hide the main window
  int32_t hotKey1 = kShortcutCtrl + '1';  // `HotKey1`: look up the selection in language 1
  int32_t hotKey2 = kShortcutCtrl + '2';  // `HotKey2`: the same in language 2
  bool hotKeyOn = true;                   // `HotKeyOn`: all three shortcuts are active
  bool seek = true;                       // `Seek`: automatic lookup while typing
  int32_t interval = 100;                 // `Interval`: its delay in milliseconds
  bool tray = false;                      // `Tray`: start minimised to the notification area
  bool autostart = false;                 // `Autostart`: start at desktop login
  bool latGen = false;                    // `LatGen`: Latin alternative forms
  bool save = true;                       // `Save`: the notice when the program ends
  bool sound = true;                      // `Sound`: the notice about missing speech output
  bool liveSpeech = true;                 // `LiveSpeech`: words without a recording are spoken by synthesis
  std::string fontName = "Tahoma";        // `Fontname`: font of the result list
  int32_t fontSize = 8;                   // `Fontsize`
  char languageLetter = 'D';              // first character of `GLC`: the dialog language
  bool noLanguageChange = false;          // `NoLanguageChange`
  int32_t px = 0, py = 0, pw = 0, ph = 0; // `PX` `PY` `PW` `PH`: the main window's last place
  int32_t pv = 0;                         // `PV`: 1 when it was maximised
  int32_t ftpDelay = 0;                   // `FTPDelay`: steps of the info download, × 500 + 100 ms
  int32_t infoId = 101;                   // `InfoID`: the info picture to fetch
  std::string ftpServer = kDefaultFtpServer;      // `FTPServer`: "host" or "host:port"
  std::string ftpUser = kDefaultFtpUser;          // `FTPUser`
  std::string ftpPassword = kDefaultFtpPassword;  // `FTPPassword`: the maker's contact address
};

// The search side for a stored `Part`: its low byte, where 0 means 1 and
// anything above 2 means 2.
int32_t SearchSideOf(int32_t storedPart);

// Reads every value of the settings key, each with its default.
Settings ReadSettings();

}  // namespace rure::shell
