// What the take-over's choice dialog works on: the collection selected in
// its tree, that collection's header and lessons, lessons added while the
// dialog is open, and the checks of its buttons. The dialog's widgets only
// show this state and pass the user's actions on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/trainer/lesson_slots.h"
#include "app/trainer/take_over.h"

namespace rure::trainer {

// A message of the take-over by text number, shown through the program's
// message dialog: `lines` high, centred or left-aligned, OK alone or the
// two-button form, with the notice caption unless `problem` is set.
struct Notice {
  int text = 0;
  int lines = 2;
  bool centred = true;
  bool twoButtons = false;
  bool problem = false;
  bool operator==(const Notice&) const = default;
};

inline constexpr int kTextNoResults = 30100;
inline constexpr int kTextNoSelection = 99011;
inline constexpr int kTextNoCollection = 99026;
inline constexpr int kTextTableBusy = 30107;
inline constexpr int kTextOldFormat = 30108;
inline constexpr int kTextNoTrainer = 30110;
inline constexpr int kTextLessonsFull = 99002;
inline constexpr int kTextLessonNameEmpty = 11600;
inline constexpr int kTextLessonNameTaken = 99035;
inline constexpr int kTextChooseLesson = 25100;

// Icons of the collection tree: the root's from the first letter of the
// dictionary table's file name (its second letter in the tabbed layout,
// whose file names carry a prefix), upper-cased; groups and collections have
// their own.
inline constexpr int kGroupIcon = 27;
inline constexpr int kCollectionIcon = 28;
int RootIcon(const std::string& dictionaryFileName, bool tabbedLayout);

class CollectionChoice {
 public:
  explicit CollectionChoice(std::string folder) : folder_(std::move(folder)) {}

  // The dialog is shown: lessons added before are forgotten, and the
  // collection still selected is read again.
  void Shown();

  // A tree node was selected: a collection's file name, or empty for the
  // root, a group or no node (the lesson list empties). Reads the header
  // and the lessons; the listed lessons are the filled slots in number
  // order, at most as many as the header's lesson count.
  void SelectCollection(const std::string& file);
  const std::string& SelectedCollection() const { return file_; }
  const std::vector<LessonSlot>& ListedLessons() const { return target_.listedLessons; }
  const CollectionHeader& Header() const { return target_.header; }

  // New lesson, first step: a refusal when the collection holds 200 lessons.
  std::optional<Notice> NewLessonRefusal() const;
  // The name entered for a new lesson: a refusal (empty name, a name that
  // an existing lesson has, compared after trimming and with letter case),
  // or nothing when the lesson may be added.
  std::optional<Notice> LessonNameRefusal(const std::string& name) const;
  // Adds the lesson in memory (its number from NewLessonNumber, the
  // header's count and lesson byte) and returns its number; 0 when no
  // number is free.
  int AddLesson(const std::string& name);
  bool LessonsAdded() const { return target_.lessonsAdded; }

  // OK with the lesson selected in the list (0 for none): nothing when the
  // choice is made; else the refusal. A write-protected collection answers
  // with an empty notice (text 0): the dialog shows its own write-protection
  // window instead of a message.
  std::optional<Notice> Confirm(int selectedLesson);
  int ChosenLesson() const { return chosenLesson_; }

  // The chosen collection for WriteTakeOver.
  TakeOverTarget& Target() { return target_; }

 private:
  std::string folder_;
  std::string file_;
  LessonSlots slots_;
  TakeOverTarget target_;
  int chosenLesson_ = 0;
};

}  // namespace rure::trainer
