// The outcome of reading, writing or extracting an info archive: a number
// and the message shown to the user. Every refusal has its own number.
#pragma once

#include <string>

namespace rure::online {

enum class ArchiveError {
  kNone = 0,
  kCannotRead = 1,         // the archive file cannot be opened or read
  kBadSignature = 2,       // the first four bytes are not the signature
  kUnknownVersion = 3,     // a format version above 1
  kEncrypted = 4,          // archive flag 1 or entry flag 8
  kSolid = 5,              // archive flag 4
  kSegmented = 6,          // a segment other than the first, or an entry continued elsewhere
  kDamaged = 7,            // sizes or offsets that do not fit the file
  kBadChecksum = 8,        // a block's CRC-32 does not match
  kBlockNotExpanded = 9,   // a block that is no zlib stream expanding within the block size
  kTooLarge = 10,          // more bytes than declared or allowed
  kUnsafeName = 11,        // a name that would leave the target directory
  kCannotWrite = 12,       // a file or directory cannot be made
};

struct ArchiveStatus {
  ArchiveError error = ArchiveError::kNone;
  std::string message;  // UTF-8; empty on success

  bool ok() const { return error == ArchiveError::kNone; }
  static ArchiveStatus Ok() { return {}; }
  static ArchiveStatus Fail(ArchiveError error, std::string message) {
    return {error, std::move(message)};
  }
};

// "Fehler N: message", the form the tools print.
std::string NumberedMessage(const ArchiveStatus& status);

}  // namespace rure::online
