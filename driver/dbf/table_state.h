// The driver's own record for one open table, and its field list. The work
// area's table-state field points to a TableState.
#pragma once

#include <cstdint>

#include "driver/frame/records.h"

namespace qrd::files {
struct FileObject;
}

namespace qrd::dbf {

struct ReadAhead;

constexpr int kHeaderImageSize = 32;
constexpr int kFieldNameSize = 11;
constexpr int kTablePathCapacity = 260;
constexpr int kAliasCapacity = 10;
constexpr uint16_t kMaxRecordLength = 32733;
constexpr uint16_t kMaxHeaderLength = 32767;

// Status bytes of a record.
constexpr uint8_t kStatusActive = ' ';
constexpr uint8_t kStatusDeleted = '*';
constexpr uint8_t kStatusEncrypted = 'E';
constexpr uint8_t kStatusEncryptedDeleted = 'D';
constexpr uint8_t kEndOfFile = 0x1A;
constexpr uint8_t kHeaderTerminator = 0x0D;

// A record counts as deleted only with one of these two status bytes; every
// other byte (blank, "E", or one no writer of ours produces) is a live record
// for visibility, DELETED() and pack alike.
inline bool IsDeletedStatus(uint8_t status) {
  return status == kStatusDeleted || status == kStatusEncryptedDeleted;
}

// The record's body is stored encrypted.
inline bool IsEncryptedStatus(uint8_t status) {
  return status == kStatusEncrypted || status == kStatusEncryptedDeleted;
}

struct FieldEntry {
  char name[kFieldNameSize];  // zero-padded; upper case when read from a file
  char type;                  // type letter
  uint16_t length;
  uint16_t decimals;
  uint16_t offset;            // within the record; the first field is at 1
};

// Locks held by this table (filled in by the locking layer).
struct LockState {
  uint32_t lastWriteLock = 0;   // record locked by the last write
  int fileLock = 0;             // 0 none, 1 header lock, 2 whole file
  uint32_t* lockedRecords = nullptr;
  uint32_t lockedCount = 0;
  uint64_t lockRequests = 0;    // lock requests made so far, granted or not
};

struct TableState {
  uint8_t header[kHeaderImageSize];  // first 32 bytes of the DBF header
  int64_t cachedCount = -1;          // -1: recompute from the file size
  uint16_t headerLength = 0;
  uint16_t extraHeaderLength = 0;
  char path[kTablePathCapacity + 1] = {};
  files::FileObject* file = nullptr;  // the DBF file, or null
  bool fileEverOpened = false;        // a DBF file was opened or created
  char alias[kAliasCapacity + 1] = {};
  LockState locks;
  files::FileObject* memo = nullptr;
  uint16_t memoBlockSize = 0;
  bool loaded = false;                // the buffer holds the current record
  uint32_t recno = 1;                 // count + 1 is the phantom record
  uint32_t appendPending = 0;
  uint16_t recordLength = 0;
  uint8_t* buffers = nullptr;         // one block: old image, current
  uint8_t* oldImage = nullptr;
  uint8_t* record = nullptr;
  uint8_t* writeImage = nullptr;      // record length + 1 bytes: what goes to the file
  // The status byte of the record as it was last read or appended: it
  // tells whether the file holds that record encrypted.
  uint8_t lastReadStatus = ' ';
  uint16_t fieldCount = 0;
  uint16_t fieldCapacity = 0;         // entries allocated in fields
  FieldEntry* fields = nullptr;
  // Orders: owned by the index layer.
  void* orders = nullptr;
  void* currentOrder = nullptr;
  uint16_t lastOrderNumber = 0;
  bool bof = false;
  bool eof = true;
  bool hot = false;
  bool headerOwed = false;
  bool found = false;
  bool readOnly = false;
  bool shared = false;
  bool modified = false;
  // Records were appended to an exclusive table since its header count was
  // last written: written at the next commit (dbfFlush) or close, not after
  // every append as on a shared table, where others read the count.
  bool countUnwritten = false;
  bool oem = false;  // text of this table is in the OEM character set
  // Filter, locate and query state: owned by the query layer.
  void* filter = nullptr;
  void* locate = nullptr;
  void* query = nullptr;
  // Records read ahead in record order (read_ahead.h), or null, and whether
  // the record to load next was reached by a skip to the next record.
  ReadAhead* readAhead = nullptr;
  bool readOnward = false;
};

// The table state of a work area, or null when none is attached.
inline TableState* StateOf(WORKAREA* wa) {
  return wa == nullptr ? nullptr : static_cast<TableState*>(wa->tableState);
}

}  // namespace qrd::dbf
