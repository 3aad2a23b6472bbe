// Where the locks between processes lie: byte ranges far beyond the end of
// the table, memo and index files, so that they never cover stored bytes.
// Record n of a table is the byte at 1,000,000,000 + n, the table header the
// byte at 1,000,000,000, and the whole table the 1,000,000,000 bytes from
// there on (header and every record included). An index file's lock is the
// byte at 1,000,000,000.
#pragma once

#include <cstdint>

namespace qrd::files {

constexpr uint64_t kLockBase = 1000000000;
constexpr uint64_t kWholeFileLockLength = 1000000000;
constexpr uint64_t kHeaderLockOffset = kLockBase;
constexpr uint64_t kOrderLockOffset = kLockBase;

constexpr uint64_t RecordLockOffset(uint64_t recno) { return kLockBase + recno; }

}  // namespace qrd::files
