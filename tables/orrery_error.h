// Failures of the table component: one exception class with a fixed English
// message per failure.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace orrery {

// Each message is one from the list below; some have a file, field or tag name appended.
class EOrreryError : public std::runtime_error {
 public:
  // The text is kept as given and returned by what().
  explicit EOrreryError(const std::string& message) : std::runtime_error(message) {}
};

// The messages, word for word. "\r" is a carriage return (character 13).
namespace messages {
inline constexpr std::string_view kClosedTable = "Cannot perform this operation on a closed table";
inline constexpr std::string_view kOpenTable = "Cannot perform this operation on an open table";
inline constexpr std::string_view kMissingTableName = "Missing TableName property";
// The parts are separated by "\r", and the file name is appended after the final "File: ".
inline constexpr std::string_view kTableDoesNotExist =
    "Table does not exist.\rFile or directory does not exist.\rFile: ";
// The file name is appended after ": ", and the damaged-index and field-not-found messages are
// used the same way.
inline constexpr std::string_view kUnableToOpen = "Unable to open table: ";
inline constexpr std::string_view kDamagedIndex = "Index file damaged: ";
inline constexpr std::string_view kNoIndexOrder = "This operation requires an active index order";
inline constexpr std::string_view kRecordLockFailure =
    "Record Lock Failure. May be locked by another user or task.";
inline constexpr std::string_view kReadOnlyDataSet = "Cannot modify a read-only data set";
inline constexpr std::string_view kNeedsExclusive =
    "Table must be opened in Exclusive mode to perform this operation";
inline constexpr std::string_view kValueOutOfBounds = "Translate error. Value out of bounds";
inline constexpr std::string_view kBlobWriteError = "Blob Write Error";
inline constexpr std::string_view kFieldNotFound = "Field not found: ";
inline constexpr std::string_view kNotEditing = "Dataset not in edit or insert mode";
// Used between a quoted value and a field name, for example "'abc' is not a valid value for field
// AMOUNT".
inline constexpr std::string_view kNotAValue = " is not a valid value for field ";
}  // namespace messages

}  // namespace orrery
