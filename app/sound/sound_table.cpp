/*
 * Opens a sound table file read-only in the order of its recording-number tag, seeks a recording
 * by number, and reads the current record's wave blob. Callers open once, then pair SeekRecording
 * with CurrentRecording; every table exception is caught and becomes false or an empty string.
 */
#include "app/sound/sound_table.h"

#include <exception>

#include "tables/orrery_table.h"

namespace rure::sound {

bool OpenSoundTable(orrery::TOrreryTable& table, std::string_view path) {
  try {
    table.Close();
    // Splits at the last separator of either kind: "s2/SOUND2.DBF" gives directory "s2" and file
    // "SOUND2.DBF"; a bare name gives an empty directory.
    const std::size_t slash = path.find_last_of("\\/");
    const std::string_view directory =
        slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    const std::string_view fileName =
        slash == std::string_view::npos ? path : path.substr(slash + 1);
    table.SetDatabaseName(directory);
    table.SetTableName(fileName);
    table.SetTableType(orrery::TOrreryTableType::ttQMNSX);
    table.SetExclusive(false);
    table.SetReadOnly(true);
    table.SetPassword("");
    table.Open();
    table.SetOrder(table.TagArea(kRecordingNumberTag));
    return true;
  } catch (const std::exception&) {
    // Closes again so a half-opened table does not stay open; a failure of that close is swallowed
    // too.
    try {
      table.Close();
    } catch (const std::exception&) {
    }
    return false;
  }
}

bool SeekRecording(orrery::TOrreryTable& table, int32_t number) {
  // Zero, negative numbers and a closed table fail before any seek is tried.
  if (number <= 0 || !table.Active()) return false;
  try {
    return table.Seek(std::to_string(number));
  } catch (const std::exception&) {
    return false;
  }
}

std::string CurrentRecording(orrery::TOrreryTable& table) {
  try {
    orrery::TOrreryField* field = table.FindField(kWaveField);
    if (field == nullptr || field->IsNull()) return {};
    return table.BlobContent(*field);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace rure::sound
