// The log of unhandled errors, "WB.log": each error is appended as an entry
// with a header line carrying its running number and the time, then the
// message.
//
//   ==== Valdo WB: Fehler 3 am 12.12.2026 um 15:42:07 ====
//   Cannot perform this operation on a closed table
//   (blank line)
//
// The running number continues the entries already in the file.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace rure::shell {

inline constexpr const char* kErrorLogName = "WB.log";

// The number the next entry of a log with this text gets.
int NextErrorNumber(std::string_view logText);

// The entry for an error.
std::string ErrorLogEntry(int number, const std::tm& time, std::string_view message);

// Appends the entry for `message` to the log file; false when it cannot be
// written.
bool AppendErrorLog(const std::filesystem::path& file, std::string_view message,
                    const std::tm& time);

}  // namespace rure::shell
