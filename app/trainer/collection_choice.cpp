/*
 * Holds the state behind the lesson-choice dialog. Selecting a collection reads its header and
 * lesson slots into a take-over target, and the refusal checks, lesson adding and confirmation all
 * work on that target. Shown resets the chosen lesson and reads the current collection again,
 * which discards any lessons added in memory before.
 */
#include "app/trainer/collection_choice.h"

#include <cctype>

#include "app/trainer/trainer_tables.h"
#include "formats/dictionary/text_trim.h"

namespace rure::trainer {

int RootIcon(const std::string& dictionaryFileName, bool tabbedLayout) {
  const size_t position = tabbedLayout ? 1 : 0;
  // Names that are too short, and letters not listed below, fall back to icon 20. For example, a
  // tabbed-layout name whose second letter is 'e' gives 1.
  if (dictionaryFileName.size() <= position) return 20;
  switch (std::toupper(static_cast<unsigned char>(dictionaryFileName[position]))) {
    case 'D': return 0;
    case 'E': return 1;
    case 'F': return 3;
    case 'I': return 4;
    case 'S': return 5;
    case 'L': return 6;
    case 'V': return 11;
    default: return 20;
  }
}

void CollectionChoice::Shown() {
  chosenLesson_ = 0;
  SelectCollection(file_);
}

void CollectionChoice::SelectCollection(const std::string& file) {
  file_ = file;
  slots_.Clear();
  // The target is reset before any early return, so an empty selection or an invalid header leaves
  // an empty lesson list.
  target_ = TakeOverTarget{};
  target_.folder = WithFolderSeparator(folder_);
  if (file.empty()) return;
  target_.headerPath = target_.folder + file + ".lvh";
  target_.header = ReadCollectionHeader(target_.headerPath);
  if (!target_.header.Valid()) return;
  slots_ = LoadLessons(folder_, target_.header.LessonTableName());
  // Only filled slots up to the header's lesson count are listed.
  target_.listedLessons = slots_.Filled(target_.header.LessonCount());
}

std::optional<Notice> CollectionChoice::NewLessonRefusal() const {
  if (target_.header.LessonCount() >= kMaxLessons) {
    return Notice{kTextLessonsFull, 2, /*centred=*/false};
  }
  return std::nullopt;
}

std::optional<Notice> CollectionChoice::LessonNameRefusal(const std::string& name) const {
  const std::string trimmed = dictionary::Trim(name);
  if (trimmed.empty()) return Notice{kTextLessonNameEmpty, 1};
  // Compared only against the listed lessons, both sides trimmed and with letter case kept.
  for (const LessonSlot& lesson : target_.listedLessons) {
    if (dictionary::Trim(lesson.name) == trimmed) return Notice{kTextLessonNameTaken, 2};
  }
  return std::nullopt;
}

int CollectionChoice::AddLesson(const std::string& name) {
  CollectionHeader& header = target_.header;
  const int number = NewLessonNumber(slots_, header.LessonCount());
  // A zero from NewLessonNumber means no number is free, and nothing is changed then.
  if (number == 0) return 0;
  header.SetLessonCount(header.LessonCount() + 1);
  LessonSlot& slot = slots_[number];
  slot.number = number;
  // The stored name is trimmed and cut to kLessonNameLength characters.
  slot.name = dictionary::Trim(name).substr(0, kLessonNameLength);
  slot.boxes = {};
  header.MarkLesson(number);
  target_.listedLessons.push_back(slot);
  target_.lessonsAdded = true;
  return number;
}

std::optional<Notice> CollectionChoice::Confirm(int selectedLesson) {
  chosenLesson_ = 0;
  // Write protection is checked first, but only when a collection is selected. The empty notice
  // tells the caller to show its own protection window.
  if (!file_.empty() && target_.header.WriteProtected()) return Notice{};
  if (file_.empty() || selectedLesson == 0) return Notice{kTextChooseLesson, 2};
  chosenLesson_ = selectedLesson;
  return std::nullopt;
}

}  // namespace rure::trainer
