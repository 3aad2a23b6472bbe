// A sound table: one recording per record, its number in the integer field
// INR and its RIFF WAVE image in the blob field WAVE, ordered by the tag INR.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orrery {
class TOrreryTable;
}

namespace rure::sound {

inline constexpr const char* kRecordingNumberField = "INR";
inline constexpr const char* kWaveField = "WAVE";
inline constexpr const char* kRecordingNumberTag = "INR";

// Closes the table and opens it read-only, shared and without password on
// the file at `path` (directory and file name split at the last "\" or "/"),
// in the order of tag INR. Any failure leaves the table closed; the result
// says whether it is open.
bool OpenSoundTable(orrery::TOrreryTable& table, std::string_view path);

// Moves the open sound table to the recording `number` (sought as its
// decimal digits). False when the number is not in the table or the seek
// fails; table errors are absorbed.
bool SeekRecording(orrery::TOrreryTable& table, int32_t number);

// The WAVE image of the current record; empty when the field is null or
// empty, or cannot be read.
std::string CurrentRecording(orrery::TOrreryTable& table);

}  // namespace rure::sound
