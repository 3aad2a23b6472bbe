/*
 * Writes the program's settings as named values under kProgramKey and kSettingsSubkey, then passes
 * the autostart flag and the program file to WriteAutostart. SettingsWriter only binds the key and
 * subkey, so each value takes one call of name and value.
 */
#include "app/shell/settings_save.h"

#include <string>

#include "app/shell/autostart.h"
#include "app/shell/registry_values.h"

namespace rure::shell {
namespace {

// Holds no state. Note that the Write functions take the value before the name, the reverse of the
// order of these wrappers.
class SettingsWriter {
 public:
  void Integer(const char* name, int32_t value) const {
    WriteRegInteger(kProgramKey, kSettingsSubkey, value, name);
  }
  void Bool(const char* name, bool value) const {
    WriteRegBool(kProgramKey, kSettingsSubkey, value, name);
  }
  void Text(const char* name, std::string_view value) const {
    WriteRegString(kProgramKey, kSettingsSubkey, value, name);
  }
};

}  // namespace

void SaveSettings(Settings& settings, const DictionaryList& list, std::string_view programFile) {
  const SettingsWriter write;
  // Section is refreshed only when the current index holds an entry. Otherwise both
  // settings.section and the stored value keep their previous contents, which is why settings is
  // taken by non-const reference.
  if (list.Holds(list.currentIndex)) {
    settings.section = list.Field(list.currentIndex, 1);
    write.Text("Section", settings.section);
  }
  write.Integer("Part", settings.part);
  write.Integer("HotKey", settings.hotKey);
  write.Integer("HotKey1", settings.hotKey1);
  write.Integer("HotKey2", settings.hotKey2);
  write.Integer("Interval", settings.interval);
  write.Integer("PX", settings.px);
  write.Integer("PY", settings.py);
  write.Integer("PW", settings.pw);
  write.Integer("PH", settings.ph);
  write.Integer("PV", settings.pv);
  // The language letter is stored as a one-character string.
  write.Text("GLC", std::string(1, settings.languageLetter));
  write.Bool("NoLanguageChange", settings.noLanguageChange);
  write.Bool("HotKeyOn", settings.hotKeyOn);
  write.Bool("Seek", settings.seek);
  write.Bool("Tray", settings.tray);
  write.Bool("Autostart", settings.autostart);
  write.Bool("LatGen", settings.latGen);
  write.Bool("Save", settings.save);
  write.Bool("Sound", settings.sound);
  write.Text("Fontname", settings.fontName);
  write.Integer("Fontsize", settings.fontSize);
  // Autostart is handled last, after its flag has been written.
  WriteAutostart(settings.autostart, programFile);
}

}  // namespace rure::shell
