/*
 * Reads, edits and writes the fixed-size binary header of a lesson collection. The header is a
 * byte array holding a length-prefixed mark, a length-prefixed table name, little-endian 32-bit
 * counters, a little-endian double for the last change and one flag byte per lesson. Every
 * accessor reads or writes at a fixed offset, so the offset constants here define the file layout.
 * Writing goes to a temporary file that is then renamed over the target. The day counts stored as
 * the last change are whole days from a fixed calendar origin.
 */
#include "app/trainer/collection_header.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/trainer/little_endian_bytes.h"
#include "platform/local_time.h"
#include "platform/paths.h"

namespace rure::trainer {
namespace {

constexpr std::string_view kMark = "LMVOK";
constexpr size_t kTableNameOffset = 6;
// The table name is one length byte at offset 6 followed by up to 56 - 6 - 1 = 49 characters,
// ending before the owner field at 56.
constexpr size_t kTableNameRoom = 56 - kTableNameOffset - 1;  // length byte + characters before 56
constexpr size_t kOwnerOffset = 56;
constexpr size_t kCardCountOffset = 292;
constexpr size_t kLessonCountOffset = 296;
// Lesson flags sit at base + number for numbers 1 to kMaxLessons, so the base byte itself is never
// addressed.
constexpr size_t kLessonBytesBase = 301;
constexpr size_t kSecondCardCountOffset = 512;
constexpr size_t kLastChangeOffset = 540;
constexpr size_t kNextCardOffset = 584;

}  // namespace

CollectionHeader CollectionHeader::NewCollection(std::string_view tableName) {
  CollectionHeader header;
  // Only the mark, the name and the next card number are written here; every other byte stays as a
  // fresh header's bytes_ holds it.
  header.bytes_[0] = static_cast<uint8_t>(kMark.size());
  for (size_t i = 0; i < kMark.size(); ++i) header.bytes_[1 + i] = static_cast<uint8_t>(kMark[i]);
  // Longer names are cut: a 60-character name keeps its first 49 characters.
  const size_t length = std::min(tableName.size(), kTableNameRoom);
  header.bytes_[kTableNameOffset] = static_cast<uint8_t>(length);
  for (size_t i = 0; i < length; ++i) {
    header.bytes_[kTableNameOffset + 1 + i] = static_cast<uint8_t>(tableName[i]);
  }
  header.SetNextCardNumber(1);
  return header;
}

bool CollectionHeader::Valid() const {
  if (bytes_[0] != kMark.size()) return false;
  for (size_t i = 0; i < kMark.size(); ++i) {
    if (bytes_[1 + i] != static_cast<uint8_t>(kMark[i])) return false;
  }
  return true;
}

std::string CollectionHeader::TableName() const {
  // The length byte is clamped, so a damaged value cannot read past the name field.
  const size_t length = std::min<size_t>(bytes_[kTableNameOffset], kTableNameRoom);
  return std::string(reinterpret_cast<const char*>(&bytes_[kTableNameOffset + 1]), length);
}

// The lesson table's name is the table name with 'L' appended, cut to eight characters. 'ABC'
// gives 'ABCL', while an eight-character name comes back unchanged.
std::string CollectionHeader::LessonTableName() const { return (TableName() + "L").substr(0, 8); }

int32_t CollectionHeader::Int32At(size_t offset) const {
  return static_cast<int32_t>(ReadLe32(&bytes_[offset]));
}

void CollectionHeader::SetInt32At(size_t offset, int32_t value) {
  WriteLe32(&bytes_[offset], static_cast<uint32_t>(value));
}

uint32_t CollectionHeader::Owner() const { return ReadLe32(&bytes_[kOwnerOffset]); }
int32_t CollectionHeader::CardCount() const { return Int32At(kCardCountOffset); }
void CollectionHeader::SetCardCount(int32_t count) { SetInt32At(kCardCountOffset, count); }
int32_t CollectionHeader::LessonCount() const { return Int32At(kLessonCountOffset); }
void CollectionHeader::SetLessonCount(int32_t count) { SetInt32At(kLessonCountOffset, count); }
int32_t CollectionHeader::SecondCardCount() const { return Int32At(kSecondCardCountOffset); }
void CollectionHeader::SetSecondCardCount(int32_t count) {
  SetInt32At(kSecondCardCountOffset, count);
}
int32_t CollectionHeader::NextCardNumber() const { return Int32At(kNextCardOffset); }
void CollectionHeader::SetNextCardNumber(int32_t number) { SetInt32At(kNextCardOffset, number); }

double CollectionHeader::LastChange() const { return ReadLeDouble(&bytes_[kLastChangeOffset]); }
void CollectionHeader::SetLastChange(double days) { WriteLeDouble(&bytes_[kLastChangeOffset], days); }

bool CollectionHeader::LessonMarked(int number) const {
  // Numbers outside 1 to kMaxLessons count as unmarked, and MarkLesson ignores them.
  return number >= 1 && number <= kMaxLessons && bytes_[kLessonBytesBase + number] != 0;
}

void CollectionHeader::MarkLesson(int number) {
  if (number >= 1 && number <= kMaxLessons) bytes_[kLessonBytesBase + number] = 1;
}

CollectionHeader ReadCollectionHeader(const std::string& path) {
  CollectionHeader header;
  std::ifstream in(platform::ResolvePath(path), std::ios::binary);
  if (in) {
    in.read(reinterpret_cast<char*>(header.Bytes().data()), kHeaderSize);
    // A short read, and likewise a wrong mark below, both end in ClearMark. A missing file leaves
    // the header as constructed, which is then checked the same way.
    if (in.gcount() != static_cast<std::streamsize>(kHeaderSize)) header.ClearMark();
  }
  if (!header.Valid()) header.ClearMark();
  return header;
}

std::string WriteCollectionHeader(const std::string& path, const CollectionHeader& header) {
  const std::filesystem::path target = platform::ResolvePath(path);
  std::filesystem::path temporary = target;
  // The header is written next to the target under an extra suffix and then renamed over it, so a
  // failed write leaves the old header file as it was.
  temporary += ".$$$";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.Bytes().data()), kHeaderSize);
    // Flushed before the state check, so a write error shows in the stream before the file closes.
    out.flush();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return "cannot write " + temporary.string();
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) {
    // This cleanup reuses the error code, and its outcome does not change the returned message.
    std::filesystem::remove(temporary, error);
    return "cannot replace " + target.string();
  }
  // An empty string means success.
  return {};
}

// Returns whole days since the origin below, as a double: the origin itself gives 0 and the day
// after it gives 1.
double DayCountOf(int year, int month, int day) {
  using namespace std::chrono;
  const sys_days date{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                      std::chrono::day{static_cast<unsigned>(day)}};
  const sys_days origin{std::chrono::year{1899} / December / 30};
  return static_cast<double>((date - origin).count());
}

double TodayAsDayCount() {
  // Uses the local calendar date, so the count changes at local midnight.
  const platform::LocalDateTime now = platform::LocalNow();
  return DayCountOf(now.year, now.month, now.day);
}

}  // namespace rure::trainer
