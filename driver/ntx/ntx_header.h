// The header page of an NTX file: the first 542 bytes of the page at offset
// 0, read and written field by field as little-endian integers. Also the
// page geometry that follows from the key size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "driver/frame/little_endian.h"

namespace qrd::ntx {

constexpr int kPageSize = 1024;
constexpr int kHeaderSize = 542;
constexpr int kMaxKeySize = 338;
constexpr int kExpressionCapacity = 256;  // key and FOR text, with the zero

// Signatures accepted on open.
constexpr uint16_t kSignaturePlain = 6;
constexpr uint16_t kSignatureFor = 7;
constexpr uint16_t kSignatureOther = 22;
constexpr uint16_t kSignatureUnique = 262;
constexpr uint16_t kSignatureUniqueFor = 263;

// Byte offsets of the header fields.
namespace header_offset {
constexpr int kSignature = 0;
constexpr int kVersion = 2;
constexpr int kRoot = 4;
constexpr int kFreePage = 8;
constexpr int kItemSize = 12;
constexpr int kKeySize = 14;
constexpr int kKeyDecimals = 16;
constexpr int kMaxItems = 18;
constexpr int kHalfPage = 20;
constexpr int kKeyExpression = 22;
constexpr int kUnique = 278;
constexpr int kDescending = 280;
constexpr int kForExpression = 282;
constexpr int kForKeyCount = 538;
}  // namespace header_offset

// The change marks: eight-byte slots at the end of the header page, beyond
// the 542 header bytes that readers of the format use (a built index
// writes zeros there). Slot 0 is the page's last eight bytes, slot 1 the
// eight before them, and so on. A writer stores in a free slot (zeros) the
// number of the record whose keys it is about to change, before the record
// itself changes, and clears the slot with the header write that ends the
// key change; a process killed in between leaves the mark, and the next
// writer takes every key of that record out of the order and adds its
// current key. Several slots let writers of a shared table each mark the
// record they change while another writer's mark stands. A mark is the
// record number followed by its complement, so that stray bytes are not
// taken for a mark.
constexpr int kChangeMarkSize = 8;
constexpr int kChangeMarkSlots = 8;
constexpr int kChangeMarkOffset = kPageSize - kChangeMarkSize;  // slot 0
// The first byte of the slots (slot kChangeMarkSlots - 1).
constexpr int kChangeMarksBegin = kPageSize - kChangeMarkSlots * kChangeMarkSize;
static_assert(kChangeMarksBegin >= kHeaderSize, "the marks lie beyond the header");

constexpr int ChangeMarkSlotOffset(int slot) { return kChangeMarkOffset - slot * kChangeMarkSize; }

inline void PutChangeMark(uint8_t* bytes, uint32_t recno) {
  PutLe32(bytes, recno);
  PutLe32(bytes + 4, recno == 0 ? 0 : ~recno);
}
// The record number a mark names, 0 for none (zeros or stray bytes).
inline uint32_t ChangeMarkRecord(const uint8_t* bytes) {
  const uint32_t recno = GetLe32(bytes);
  return recno != 0 && GetLe32(bytes + 4) == ~recno ? recno : 0;
}

// The record numbers of every slot (0: free), by slot.
struct ChangeMarks {
  uint32_t slot[kChangeMarkSlots] = {};
  bool operator==(const ChangeMarks&) const = default;
};

// The marks held in the slot bytes (kChangeMarkSlots * kChangeMarkSize
// bytes from kChangeMarksBegin).
inline ChangeMarks DecodeChangeMarks(const uint8_t* slotBytes) {
  ChangeMarks marks;
  for (int i = 0; i < kChangeMarkSlots; ++i) {
    marks.slot[i] = ChangeMarkRecord(slotBytes + ChangeMarkSlotOffset(i) - kChangeMarksBegin);
  }
  return marks;
}

// The slot that recno's mark takes: the slot that already holds it, else
// the first free one; -1 when every slot holds another record's mark.
inline int ChangeMarkSlotFor(const ChangeMarks& marks, uint32_t recno) {
  int free = -1;
  for (int i = 0; i < kChangeMarkSlots; ++i) {
    if (marks.slot[i] == recno) return i;
    if (free < 0 && marks.slot[i] == 0) free = i;
  }
  return free;
}

// The records the slots name, each once, in slot order.
inline std::vector<uint32_t> MarkedRecords(const ChangeMarks& marks) {
  std::vector<uint32_t> recnos;
  for (uint32_t r : marks.slot) {
    if (r != 0 && std::find(recnos.begin(), recnos.end(), r) == recnos.end()) recnos.push_back(r);
  }
  return recnos;
}

// Whether recno holds a slot.
inline bool HoldsChangeMark(const ChangeMarks& marks, uint32_t recno) {
  for (uint32_t r : marks.slot) {
    if (recno != 0 && r == recno) return true;
  }
  return false;
}

// Sizes of a page's parts for one key size.
struct Geometry {
  uint16_t keySize = 0;
  uint16_t itemSize = 0;  // key size + 8: left page, record number, key
  uint16_t halfPage = 0;
  uint16_t maxItems = 0;  // 2 x half page
};

// The geometry the driver writes for a key size. Key sizes 331 to 338 give
// a half page of 0 (no room for two keys): such a geometry is not usable.
inline Geometry GeometryFor(int keySize) {
  Geometry g;
  if (keySize <= 0 || keySize > kMaxKeySize) return g;
  g.keySize = static_cast<uint16_t>(keySize);
  g.itemSize = static_cast<uint16_t>(keySize + 8);
  g.halfPage = static_cast<uint16_t>((kPageSize - 4) / (g.itemSize + 2) - 1) / 2;
  g.maxItems = static_cast<uint16_t>(2 * g.halfPage);
  return g;
}
inline bool GeometryUsable(const Geometry& g) { return g.keySize > 0 && g.halfPage > 0; }

// Header field access on a header image of at least kHeaderSize bytes.
inline uint16_t HeaderSignature(const uint8_t* h) { return GetLe16(h + header_offset::kSignature); }
inline uint16_t HeaderVersion(const uint8_t* h) { return GetLe16(h + header_offset::kVersion); }
inline uint32_t HeaderRoot(const uint8_t* h) { return GetLe32(h + header_offset::kRoot); }
inline uint32_t HeaderFreePage(const uint8_t* h) { return GetLe32(h + header_offset::kFreePage); }
inline uint16_t HeaderItemSize(const uint8_t* h) { return GetLe16(h + header_offset::kItemSize); }
inline uint16_t HeaderKeySize(const uint8_t* h) { return GetLe16(h + header_offset::kKeySize); }
inline uint16_t HeaderKeyDecimals(const uint8_t* h) { return GetLe16(h + header_offset::kKeyDecimals); }
inline uint16_t HeaderMaxItems(const uint8_t* h) { return GetLe16(h + header_offset::kMaxItems); }
inline uint16_t HeaderHalfPage(const uint8_t* h) { return GetLe16(h + header_offset::kHalfPage); }
inline uint16_t HeaderUniqueFlag(const uint8_t* h) { return GetLe16(h + header_offset::kUnique); }
inline uint16_t HeaderDescendingFlag(const uint8_t* h) { return GetLe16(h + header_offset::kDescending); }
inline uint32_t HeaderForKeyCount(const uint8_t* h) { return GetLe32(h + header_offset::kForKeyCount); }

inline void SetHeaderSignature(uint8_t* h, uint16_t v) { PutLe16(h + header_offset::kSignature, v); }
inline void SetHeaderVersion(uint8_t* h, uint16_t v) { PutLe16(h + header_offset::kVersion, v); }
inline void SetHeaderRoot(uint8_t* h, uint32_t v) { PutLe32(h + header_offset::kRoot, v); }
inline void SetHeaderFreePage(uint8_t* h, uint32_t v) { PutLe32(h + header_offset::kFreePage, v); }
inline void SetHeaderForKeyCount(uint8_t* h, uint32_t v) { PutLe32(h + header_offset::kForKeyCount, v); }

// Copies a text field (key or FOR expression) out of the header, always
// zero-terminated within kExpressionCapacity bytes.
inline void HeaderText(const uint8_t* h, int offset, char* out) {
  std::memcpy(out, h + offset, kExpressionCapacity);
  out[kExpressionCapacity - 1] = '\0';
}

// Everything the creator of an index chooses.
struct HeaderFields {
  uint16_t signature = kSignaturePlain;
  uint16_t version = 0;
  uint32_t root = 0;
  uint16_t keySize = 0;
  uint16_t keyDecimals = 0;
  bool unique = false;
  bool descending = false;
  const char* keyExpression = "";
  const char* forExpression = "";  // stored only for signatures 7 and 263
  uint32_t forKeyCount = 0;
};

// Writes a complete header image (kHeaderSize bytes; the rest of the header
// page is the caller's). The geometry fields follow from the key size; texts
// longer than 255 bytes are cut.
inline void WriteHeader(uint8_t* h, const HeaderFields& f) {
  std::memset(h, 0, kHeaderSize);
  const Geometry g = GeometryFor(f.keySize);
  SetHeaderSignature(h, f.signature);
  SetHeaderVersion(h, f.version);
  SetHeaderRoot(h, f.root);
  SetHeaderFreePage(h, 0);
  PutLe16(h + header_offset::kItemSize, static_cast<uint16_t>(f.keySize + 8));
  PutLe16(h + header_offset::kKeySize, f.keySize);
  PutLe16(h + header_offset::kKeyDecimals, f.keyDecimals);
  PutLe16(h + header_offset::kMaxItems, g.maxItems);
  PutLe16(h + header_offset::kHalfPage, g.halfPage);
  std::strncpy(reinterpret_cast<char*>(h + header_offset::kKeyExpression), f.keyExpression,
               kExpressionCapacity - 1);
  PutLe16(h + header_offset::kUnique, f.unique ? 1 : 0);
  PutLe16(h + header_offset::kDescending, f.descending ? 1 : 0);
  if (f.signature == kSignatureFor || f.signature == kSignatureUniqueFor) {
    std::strncpy(reinterpret_cast<char*>(h + header_offset::kForExpression), f.forExpression,
                 kExpressionCapacity - 1);
  }
  SetHeaderForKeyCount(h, f.forKeyCount);
}

inline bool SignatureAccepted(uint16_t s) {
  return s == kSignaturePlain || s == kSignatureFor || s == kSignatureOther ||
         s == kSignatureUnique || s == kSignatureUniqueFor;
}
inline bool SignatureHasFor(uint16_t s) { return s == kSignatureFor || s == kSignatureUniqueFor; }
inline bool SignatureUnique(uint16_t s) { return s == kSignatureUnique || s == kSignatureUniqueFor; }

// The open check: signature known, 0 < key size <= 338, half page > 0,
// max items = 2 x half page, item size = key size + 8, and the page layout
// with max items + 1 items fits into one page.
inline bool HeaderValid(const uint8_t* h) {
  const uint16_t keySize = HeaderKeySize(h);
  const uint16_t half = HeaderHalfPage(h);
  const uint16_t maxItems = HeaderMaxItems(h);
  const uint16_t itemSize = HeaderItemSize(h);
  if (!SignatureAccepted(HeaderSignature(h))) return false;
  if (keySize == 0 || keySize > kMaxKeySize || half == 0) return false;
  if (maxItems != 2 * half || itemSize != keySize + 8) return false;
  return 2 * maxItems + 4 + (maxItems + 1) * itemSize <= kPageSize;
}

// The geometry an open header describes (call after HeaderValid).
inline Geometry HeaderGeometry(const uint8_t* h) {
  Geometry g;
  g.keySize = HeaderKeySize(h);
  g.itemSize = HeaderItemSize(h);
  g.halfPage = HeaderHalfPage(h);
  g.maxItems = HeaderMaxItems(h);
  return g;
}

}  // namespace qrd::ntx
