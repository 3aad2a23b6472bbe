// The header file of a vocabulary collection ("<DATEI>.lvh"): one record of
// 604 bytes. The accessors name the bytes the dictionary program reads and
// writes; every other byte stays exactly as read, since the trainer owns it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rure::trainer {

inline constexpr size_t kHeaderSize = 604;
inline constexpr int kMaxLessons = 200;

class CollectionHeader {
 public:
  // A header of zero bytes: no mark, so not valid.
  CollectionHeader() { bytes_.fill(0); }

  // A new collection's header: the mark, the table name, next card number 1
  // and every counter zero.
  static CollectionHeader NewCollection(std::string_view tableName);

  std::array<uint8_t, kHeaderSize>& Bytes() { return bytes_; }
  const std::array<uint8_t, kHeaderSize>& Bytes() const { return bytes_; }

  // The mark: length byte 5 followed by "LMVOK".
  bool Valid() const;
  void ClearMark() { bytes_[0] = 0; }

  // Table name T: the vocabulary table is T, the lesson table T + "L" cut
  // to 8 characters.
  std::string TableName() const;
  std::string LessonTableName() const;

  uint32_t Owner() const;                 // 56: non-zero when another user protected it
  bool WriteProtectionSet() const { return bytes_[60] != 0; }
  // The dictionary program writes as user 0: protected when the flag is set
  // by a non-zero owner.
  bool WriteProtected() const { return WriteProtectionSet() && Owner() != 0; }

  int32_t CardCount() const;              // 292
  void SetCardCount(int32_t count);
  int32_t LessonCount() const;            // 296
  void SetLessonCount(int32_t count);
  bool LessonMarked(int number) const;    // 301 + number, for 1 to 200
  void MarkLesson(int number);
  int32_t SecondCardCount() const;        // 512
  void SetSecondCardCount(int32_t count);
  double LastChange() const;              // 540: days since 30 December 1899
  void SetLastChange(double days);
  int32_t NextCardNumber() const;         // 584: below 1 marks the old format
  void SetNextCardNumber(int32_t number);
  bool OldFormat() const { return NextCardNumber() < 1; }

 private:
  int32_t Int32At(size_t offset) const;
  void SetInt32At(size_t offset, int32_t value);

  std::array<uint8_t, kHeaderSize> bytes_;
};

// Reads the header; a missing file, a short file or a wrong mark gives a
// header whose mark is cleared (the rest as far as it was read).
CollectionHeader ReadCollectionHeader(const std::string& path);

// Writes the header as the file's one record. The bytes go to a temporary
// file beside it that is renamed over the old header, so a write that fails
// half-way leaves the previous header whole. Returns an error text, empty on
// success.
std::string WriteCollectionHeader(const std::string& path, const CollectionHeader& header);

// A date as the header stores it: days since 30 December 1899, time of day 0.
double DayCountOf(int year, int month, int day);
// Today's local date as a day count.
double TodayAsDayCount();

}  // namespace rure::trainer
