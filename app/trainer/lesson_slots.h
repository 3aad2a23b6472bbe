// The lessons of a collection: 200 slots indexed by lesson number, read from
// and written to the collection's lesson table (T + "L": fields NR, NAME,
// KASTEN1 … KASTEN7, tag INR).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/trainer/collection_header.h"

namespace rure::trainer {

inline constexpr int kBoxCount = 7;
inline constexpr size_t kLessonNameLength = 50;

struct LessonSlot {
  int number = 0;  // 0: a free slot
  std::string name;
  std::array<int, kBoxCount> boxes{};
  int BoxTotal() const;
};

class LessonSlots {
 public:
  LessonSlot& operator[](int number) { return slots_.at(static_cast<size_t>(number - 1)); }
  const LessonSlot& operator[](int number) const { return slots_.at(static_cast<size_t>(number - 1)); }
  void Clear() { slots_.fill(LessonSlot{}); }
  // The filled slots in number order, at most `limit` of them: what the
  // choice dialog lists for a header's lesson count.
  std::vector<LessonSlot> Filled(int limit = kMaxLessons) const;

 private:
  std::array<LessonSlot, kMaxLessons> slots_{};
};

// The lowest free slot number from count + 1 to 200; when there is none, the
// lowest free number from 1 to count; 0 when every slot is taken.
int NewLessonNumber(const LessonSlots& slots, int count);

// Reads the lesson table `tableName` + ".dbf" of the collection folder.
// A missing table gives no lessons; records whose NR is outside 1 to 200 are
// skipped. Table failures raise orrery::EOrreryError.
LessonSlots LoadLessons(const std::string& folder, const std::string& tableName);

// Replaces the lesson table's records by `lessons` in the order given,
// holding the table exclusively.
void SaveLessons(const std::string& folder, const std::string& tableName,
                 const std::vector<LessonSlot>& lessons);

// The table name of a lesson or vocabulary table as the table component
// opens it: the name with ".dbf".
std::string TableFileName(const std::string& tableName);

}  // namespace rure::trainer
