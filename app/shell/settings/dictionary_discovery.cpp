/*
 * Finds the installed dictionaries among the subkeys of the settings key, opens a chosen one into
 * an orrery table and derives the two search-tab captions. FindDictionaries fills a DictionaryList
 * whose entries join section, TextM and TextF with '|'. OpenDictionary reads those fields back by
 * index, fetches the file path again from the section's Dictionary value and opens the table
 * read-only. File checks go through the platform's path resolution.
 */
#include "app/shell/settings/dictionary_discovery.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "app/shell/settings/registry_values.h"
#include "app/shell/settings/settings_text.h"
#include "platform/paths.h"
#include "platform/registry_store.h"
#include "tables/orrery_table.h"

namespace rure::shell {
namespace {

// The section that never holds a dictionary of its own.
constexpr std::string_view kNotADictionary = "DfA";

char AsciiLetterUpper(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c;
}

bool IsAsciiLetter(char c) {
  const char upper = AsciiLetterUpper(c);
  return upper >= 'A' && upper <= 'Z';
}

// True when the path starts with the drive letter of the CD setting.
bool LiesOnProductCd(std::string_view path, std::string_view cd) {
  // Only the first characters are compared: cd "E:\" matches "e:\DICT\FRANZ.DBF", and a cd that
  // does not start with a letter matches no path.
  if (cd.empty() || path.empty() || !IsAsciiLetter(cd.front())) return false;
  return AsciiLetterUpper(path.front()) == AsciiLetterUpper(cd.front());
}

// Folds a Windows-1252 letter to its small form, as access keys compare.
unsigned char AccessKeyFold(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 'A' && byte <= 'Z') return byte + ('a' - 'A');
  // In Windows-1252 the bytes 0xC0 to 0xDE, other than 0xD7, are capitals whose small form lies
  // 0x20 higher; for example, 0xC4 gives 0xE4.
  if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) return byte + 0x20;
  return byte;
}

// "C:\VALDO\ENGLISCH.DBF" gives "C:\VALDO\" and "ENGLISCH.DBF".
void SplitPath(std::string_view path, std::string& directory, std::string& fileName) {
  // With no '\', '/' or ':' the directory is empty; "C:NAME.DBF" splits after the colon.
  const size_t last = path.find_last_of("\\/:");
  const size_t nameStart = last == std::string_view::npos ? 0 : last + 1;
  directory = std::string(path.substr(0, nameStart));
  fileName = std::string(path.substr(nameStart));
}

}  // namespace

std::string DictionaryList::Field(int index, int field) const {
  if (!Holds(index)) return {};
  return BarField(entries[static_cast<size_t>(index)], field);
}

std::string SectionSubkey(std::string_view section) {
  return RegistryKey(kSettingsSubkey, section);
}

bool DictionaryFileExists(std::string_view path) {
  if (path.empty()) return false;
  std::error_code error;
  return std::filesystem::is_regular_file(platform::ResolvePath(path), error);
}

void FindDictionaries(DictionaryList& list, std::string_view savedSection, std::string_view cd) {
  list.entries.clear();
  // currentIndex is left as it was.
  list.savedIndex = -1;
  const std::vector<std::string> names =
      platform::Registry().SubkeyNames(RegistryKey(kProgramKey, kSettingsSubkey));
  for (const std::string& name : names) {
    if (name == kNotADictionary) continue;
    const std::string subkey = SectionSubkey(name);
    const std::string path = ReadRegString(kProgramKey, subkey, "", "Dictionary");
    if (path.empty()) continue;
    const std::string textM = ReadRegString(kProgramKey, subkey, "Deutsch", "TextM");
    const std::string textF = ReadRegString(kProgramKey, subkey, name, "TextF");
    // The CD test comes first, so a dictionary on the CD drive is listed without touching the
    // drive.
    if (!LiesOnProductCd(path, cd) && !DictionaryFileExists(path)) continue;
    // This is the entry's index before it is pushed; the match is exact and case-sensitive.
    if (name == savedSection) list.savedIndex = static_cast<int>(list.entries.size());
    list.entries.push_back(name + "|" + textM + "|" + textF);
  }
}

bool OpenDictionary(int index, DictionaryList& list, DictionaryState& state,
                    orrery::TOrreryTable& table, const LocateSoundTables& locateSoundTables) {
  // Both flags are cleared first, so each return leaves them false unless they are set below; only
  // the callback sets speechAvailable.
  state.available = false;
  state.speechAvailable = false;
  if (!list.Holds(index)) {
    list.currentIndex = -1;
    return false;
  }
  const std::string name(TrimmedBlanks(list.Field(index, 1)));
  state.textM = list.Field(index, 2);
  state.textF = list.Field(index, 3);
  // The path is read afresh from the registry rather than kept in the list, and it is upper-cased
  // (ASCII).
  const std::string path =
      AsciiUppered(ReadRegString(kProgramKey, SectionSubkey(name), "", "Dictionary"));

  // Stays true when the file is missing, so that case returns true with nothing available.
  bool opened = true;
  if (DictionaryFileExists(path)) {
    std::string directory;
    std::string fileName;
    SplitPath(path, directory, fileName);
    try {
      // Closing only after the file was found keeps the previous table open when the file is
      // missing; an exception from here on leaves the table closed.
      table.Close();
      table.SetDatabaseName(directory);
      table.SetTableName(fileName);
      table.SetReadOnly(true);
      table.SetExclusive(false);
      table.SetTableType(orrery::TOrreryTableType::ttQMNSX);
      table.SetPassword(kDictionaryPassword);
      table.Open();
      state.available = true;
    } catch (const std::exception&) {
      opened = false;
    }
  }
  list.currentIndex = state.available ? index : -1;
  // Runs whether or not the table opened, with the trimmed section name; an empty function is
  // skipped.
  if (locateSoundTables) locateSoundTables(name, state);
  return opened;
}

SearchTabCaptions SearchTabCaptionsFor(std::string_view textM, std::string_view textF) {
  SearchTabCaptions captions;
  captions.page1 = "&" + std::string(textM);
  captions.page2 = std::string(textF);
  // Each TextF letter is compared with TextM's first letter only. Example: with "Deutsch" and
  // "Dänisch", index 0 'D' matches and index 1 0xE4 differs from 'd', so page2 is "D&änisch". An
  // empty TextM puts "&" at index 0.
  for (size_t i = 0; i < textF.size(); ++i) {
    if (textM.empty() || AccessKeyFold(textF[i]) != AccessKeyFold(textM.front())) {
      captions.page2.insert(i, "&");
      break;
    }
  }
  return captions;
}

}  // namespace rure::shell
