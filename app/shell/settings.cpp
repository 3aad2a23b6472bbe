/*
 * Reads each setting from the settings subkey of the program's registry key into one Settings
 * value. SettingsReader fixes the key and subkey, so each read names only a value and its default,
 * and most defaults come from a default-constructed Settings. Some values are normalised on the
 * way in: Part is folded to 1 or 2, Program and CD are ASCII upper-cased and given a trailing
 * backslash, and GLC keeps only its first character.
 */
#include "app/shell/settings.h"

#include "app/shell/registry_values.h"
#include "app/shell/settings_text.h"

namespace rure::shell {
namespace {

// The settings key's values, read with ReadReg… and the given default.
class SettingsReader {
 public:
  int32_t Integer(const char* name, int32_t defaultValue) const {
    // The ReadReg… helpers take the default before the value name, which is the reverse of this
    // reader's argument order.
    return ReadRegInteger(kProgramKey, kSettingsSubkey, defaultValue, name);
  }
  bool Bool(const char* name, bool defaultValue) const {
    return ReadRegBool(kProgramKey, kSettingsSubkey, defaultValue, name);
  }
  std::string Text(const char* name, const char* defaultValue) const {
    return ReadRegString(kProgramKey, kSettingsSubkey, defaultValue, name);
  }
};

}  // namespace

// Only the low byte counts, read as unsigned: 0 gives 1 and anything above 2 gives 2, so the
// result is 1 or 2. For example, 0x0103 has low byte 3 and gives 2, 0x0200 gives 1, and -1 has low
// byte 255 and gives 2.
int32_t SearchSideOf(int32_t storedPart) {
  const int32_t lowByte = static_cast<int32_t>(static_cast<uint32_t>(storedPart) & 0xFFu);
  if (lowByte == 0) return 1;
  return lowByte > 2 ? 2 : lowByte;
}

Settings ReadSettings() {
  const SettingsReader read;
  const Settings defaults;
  // Starts from the same defaults, so a field that is not read below keeps its default.
  Settings s;
  s.part = SearchSideOf(read.Integer("Part", defaults.part));
  s.hotKey = read.Integer("HotKey", defaults.hotKey);
  s.hotKeyOn = read.Bool("HotKeyOn", defaults.hotKeyOn);
  s.hotKey1 = read.Integer("HotKey1", defaults.hotKey1);
  s.hotKey2 = read.Integer("HotKey2", defaults.hotKey2);
  s.seek = read.Bool("Seek", defaults.seek);
  s.tray = read.Bool("Tray", defaults.tray);
  s.autostart = read.Bool("Autostart", defaults.autostart);
  s.latGen = read.Bool("LatGen", defaults.latGen);
  s.save = read.Bool("Save", defaults.save);
  s.sound = read.Bool("Sound", defaults.sound);
  s.interval = read.Integer("Interval", defaults.interval);
  s.fontSize = read.Integer("Fontsize", defaults.fontSize);
  s.fontName = read.Text("Fontname", "Tahoma");
  s.program = WithTrailingBackslash(AsciiUppered(read.Text("Program", "")));
  s.cd = WithTrailingBackslash(AsciiUppered(read.Text("CD", "")));
  s.px = read.Integer("PX", defaults.px);
  s.py = read.Integer("PY", defaults.py);
  s.pw = read.Integer("PW", defaults.pw);
  s.ph = read.Integer("PH", defaults.ph);
  s.pv = read.Integer("PV", defaults.pv);
  s.ftpDelay = read.Integer("FTPDelay", defaults.ftpDelay);
  s.section = read.Text("Section", "");
  s.languageLetter = read.Text("GLC", "D").front();
  s.noLanguageChange = read.Bool("NoLanguageChange", defaults.noLanguageChange);
  return s;
}

}  // namespace rure::shell
