/*
 * Holds a collection's 200 lesson slots indexed by lesson number, loads them from and saves them
 * to the lesson table, and picks the number for a new lesson. A slot with number 0 is free.
 * LoadLessons fills the slots from the table, Filled turns them into the ordered list, and
 * SaveLessons writes such a list back.
 */
#include "app/trainer/lesson_slots.h"

#include <filesystem>
#include <numeric>

#include "app/trainer/trainer_tables.h"
#include "formats/dictionary/text_trim.h"
#include "tables/orrery_table.h"

namespace rure::trainer {
namespace {

// Box indexes start at 0 and the field names at 1, so box 0 is KASTEN1 and box 6 is KASTEN7.
std::string BoxField(int box) { return "KASTEN" + std::to_string(box + 1); }

}  // namespace

int LessonSlot::BoxTotal() const { return std::accumulate(boxes.begin(), boxes.end(), 0); }

std::vector<LessonSlot> LessonSlots::Filled(int limit) const {
  std::vector<LessonSlot> filled;
  for (const LessonSlot& slot : slots_) {
    // The limit is checked before each slot, so a limit of 0 or less gives an empty list.
    if (static_cast<int>(filled.size()) >= limit) break;
    if (slot.number != 0) filled.push_back(slot);
  }
  return filled;
}

int NewLessonNumber(const LessonSlots& slots, int count) {
  // The max keeps a negative count from starting below slot 1. The bounds of both loops keep every
  // index within 1 to 200, outside which the slots' at() would throw.
  for (int number = std::max(count + 1, 1); number <= kMaxLessons; ++number) {
    if (slots[number].number == 0) return number;
  }
  for (int number = 1; number <= std::min(count, kMaxLessons); ++number) {
    if (slots[number].number == 0) return number;
  }
  return 0;
}

std::string TableFileName(const std::string& tableName) { return tableName + ".dbf"; }

LessonSlots LoadLessons(const std::string& folder, const std::string& tableName) {
  LessonSlots slots;
  if (!TrainerTableExists(folder, TableFileName(tableName))) return slots;
  orrery::TOrreryTable table("Lektionen");
  OpenTrainerTable(table, folder, TableFileName(tableName), TableAccess::kShared);
  for (table.First(); !table.Eof(); table.Next()) {
    const int number = table.FieldByName("NR").AsInteger();
    if (number < 1 || number > kMaxLessons) continue;
    // A later record with the same NR overwrites the slot filled by an earlier one.
    LessonSlot& slot = slots[number];
    slot.number = number;
    slot.name = dictionary::Trim(table.FieldByName("NAME").AsString()).substr(0, kLessonNameLength);
    for (int box = 0; box < kBoxCount; ++box) {
      slot.boxes[static_cast<size_t>(box)] = table.FieldByName(BoxField(box)).AsInteger();
    }
  }
  table.Close();
  return slots;
}

void SaveLessons(const std::string& folder, const std::string& tableName,
                 const std::vector<LessonSlot>& lessons) {
  orrery::TOrreryTable table("Lektionen");
  OpenTrainerTable(table, folder, TableFileName(tableName), TableAccess::kExclusive);
  // Zap removes every record first, so the table ends up holding exactly `lessons`, in their
  // order.
  table.Zap();
  for (const LessonSlot& lesson : lessons) {
    table.AppendBlank();
    table.FieldByName("NR").SetAsInteger(lesson.number);
    table.FieldByName("NAME").SetAsString(lesson.name.substr(0, kLessonNameLength));
    for (int box = 0; box < kBoxCount; ++box) {
      table.FieldByName(BoxField(box)).SetAsInteger(lesson.boxes[static_cast<size_t>(box)]);
    }
    table.Post();
  }
  table.Close();
}

}  // namespace rure::trainer
