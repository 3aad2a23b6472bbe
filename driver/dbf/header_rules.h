// What the first four bytes of a DBF header mean: the version byte (offset
// 0) and the last-update date (bytes 1 to 3). Opening, creating, encrypting,
// table information and the qrd utility all ask here, so the list of version
// bytes and the date's year rule exist once.
//
// The version rules are constexpr and need no library, so tools that read a
// header beside the engine (qrd info) can use them too.
#pragma once

#include <cstdint>

struct TaskContext;

namespace qrd::dbf {

// The version bytes the driver writes.
constexpr uint8_t kVersionPlain = 0x03;
constexpr uint8_t kVersionPlainMemo = 0x83;
constexpr uint8_t kVersionEncrypted = 0x06;
constexpr uint8_t kVersionEncryptedMemo = 0x86;

// Whether a table with this version byte is opened.
enum class VersionOpen : uint8_t {
  kRefused,          // a format error
  kAccepted,
  kWhenRecordsFit,   // only when the file's records come out whole (an
                     // encrypted table without memo has no other check)
};

struct VersionRules {
  uint8_t version;
  VersionOpen open;
  bool memoWithTable;       // the memo file is opened together with the table
  bool encrypted;           // the byte marks the whole table encrypted
  const char* description;  // as qrd info prints it
};

// Every version byte the driver knows. Any other byte is refused; 0x8B
// tables find their memo file at the first memo access, like any table
// without a memo mark.
inline constexpr VersionRules kKnownVersions[] = {
    {0x03, VersionOpen::kAccepted, false, false, "no memo file"},
    {0x83, VersionOpen::kAccepted, true, false, "with memo file"},
    {0x06, VersionOpen::kWhenRecordsFit, false, true, "encrypted, no memo file"},
    {0x86, VersionOpen::kAccepted, true, true, "encrypted, with memo file"},
    {0x0B, VersionOpen::kAccepted, false, false, "no memo file (0x0B)"},
    {0x8B, VersionOpen::kAccepted, false, false, "with memo file (0x8B)"},
    {0xE6, VersionOpen::kRefused, false, true, "encrypted, not read by this driver"},
    {0xF6, VersionOpen::kRefused, false, true, "encrypted, not read by this driver"},
};

constexpr VersionRules ClassifyVersion(uint8_t version) {
  for (const VersionRules& rules : kKnownVersions) {
    if (rules.version == version) return rules;
  }
  return {version, VersionOpen::kRefused, false, false, "unknown"};
}

// The version byte after encrypting or decrypting a table: 0x03 and 0x06,
// 0x83 and 0x86 trade places; every other byte stays.
constexpr uint8_t EncryptedVersion(uint8_t version) {
  if (version == kVersionPlain) return kVersionEncrypted;
  if (version == kVersionPlainMemo) return kVersionEncryptedMemo;
  return version;
}
constexpr uint8_t DecryptedVersion(uint8_t version) {
  if (version == kVersionEncrypted) return kVersionPlain;
  if (version == kVersionEncryptedMemo) return kVersionPlainMemo;
  return version;
}

// The last-update date. Written: month and day as they are, the year as
// year - 1900, or as year modulo 100 when twoDigitYear is set. Read back: a
// year byte below 10 counts from 2000, any other from 1900.
struct HeaderDate {
  int year;
  int month;
  int day;
};

HeaderDate ReadHeaderDate(const uint8_t* header);
void PutHeaderDate(uint8_t* header, int year, int month, int day, bool twoDigitYear);

// Puts today's local date into a header image, following the task's
// two-digit-year flag.
void StampHeaderDate(uint8_t* header, const TaskContext* task);

}  // namespace qrd::dbf
