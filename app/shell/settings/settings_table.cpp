/*
 * Holds the single table of settings-key values that reading and saving both walk, each row tying
 * a value name to a Settings member and a write rule.
 */
#include "app/shell/settings/settings_table.h"

#include <array>

namespace rure::shell {
namespace {

using enum SettingWrite;

// Row order is the order values are read and written, and each name must appear once, which the
// tests check. GLC fills the char member, so it is read as the first character of its text.
// Section is written only with an open dictionary, and the installer's values from Program on are
// never written, so saving cannot overwrite them.
constexpr std::array kTable = {
    RegistrySetting{"Section", &Settings::section, kWithOpenDictionary},
    RegistrySetting{"Part", &Settings::part, kOnSave},
    RegistrySetting{"HotKey", &Settings::hotKey, kOnSave},
    RegistrySetting{"HotKey1", &Settings::hotKey1, kOnSave},
    RegistrySetting{"HotKey2", &Settings::hotKey2, kOnSave},
    RegistrySetting{"HotKeyOn", &Settings::hotKeyOn, kOnSave},
    RegistrySetting{"Seek", &Settings::seek, kOnSave},
    RegistrySetting{"Interval", &Settings::interval, kOnSave},
    RegistrySetting{"Tray", &Settings::tray, kOnSave},
    RegistrySetting{"Autostart", &Settings::autostart, kOnSave},
    RegistrySetting{"LatGen", &Settings::latGen, kOnSave},
    RegistrySetting{"Save", &Settings::save, kOnSave},
    RegistrySetting{"Sound", &Settings::sound, kOnSave},
    RegistrySetting{"LiveSpeech", &Settings::liveSpeech, kOnSave},
    RegistrySetting{"Fontname", &Settings::fontName, kOnSave},
    RegistrySetting{"Fontsize", &Settings::fontSize, kOnSave},
    RegistrySetting{"GLC", &Settings::languageLetter, kOnSave},
    RegistrySetting{"NoLanguageChange", &Settings::noLanguageChange, kOnSave},
    RegistrySetting{"PX", &Settings::px, kOnSave},
    RegistrySetting{"PY", &Settings::py, kOnSave},
    RegistrySetting{"PW", &Settings::pw, kOnSave},
    RegistrySetting{"PH", &Settings::ph, kOnSave},
    RegistrySetting{"PV", &Settings::pv, kOnSave},
    RegistrySetting{"Program", &Settings::program, kNever},
    RegistrySetting{"CD", &Settings::cd, kNever},
    RegistrySetting{"FTPDelay", &Settings::ftpDelay, kNever},
    RegistrySetting{"InfoID", &Settings::infoId, kNever},
    RegistrySetting{"FTPServer", &Settings::ftpServer, kNever},
    RegistrySetting{"FTPUser", &Settings::ftpUser, kNever},
    RegistrySetting{"FTPPassword", &Settings::ftpPassword, kNever},
};

}  // namespace

// Returns a view of the static table, so the span stays valid for the whole run.
std::span<const RegistrySetting> RegistrySettings() { return kTable; }

}  // namespace rure::shell
