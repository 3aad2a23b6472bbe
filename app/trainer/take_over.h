// Writing a dictionary entry into a collection as a new vocabulary card.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/trainer/collection_header.h"
#include "app/trainer/lesson_slots.h"

namespace orrery {
class TOrreryTable;
}

namespace rure::trainer {

inline constexpr int kSoundNumberFields = 5;  // WF1 … WF5

// The collection chosen in the take-over dialog, with what the dialog
// changed in memory: lessons added there (count and lesson byte already in
// the header) and the lessons as the dialog lists them.
struct TakeOverTarget {
  std::string folder;      // the collection folder ("…\Voc\")
  std::string headerPath;  // folder + DATEI + ".lvh"
  CollectionHeader header;
  std::vector<LessonSlot> listedLessons;
  bool lessonsAdded = false;
};

struct TakeOverCard {
  std::string s1;            // language-1 text
  std::string s2;            // language-2 text
  std::string languageName1; // display names for the search keys SI1, SI2
  std::string languageName2;
  int wordType = 0;
  int lesson = 0;
};

// The recording numbers of a language-2 text (at most five are stored).
using SoundNumberFinder = std::function<std::vector<int>(const std::string& s2, int wordType)>;

// The recording numbers of language-2 texts as the dictionary's entries give
// them (parts split at "," and ";", at most 20, the selected word type
// preferred); the dictionary table's position moves.
SoundNumberFinder DictionarySoundNumbers(orrery::TOrreryTable& dictionary,
                                         std::string languageName2);

enum class TakeOverOutcome {
  kWritten,
  kVocabularyTableBusy,  // the vocabulary table did not open exclusively: nothing written
  kOldFormat,            // next card number below 1: nothing written
};

// Appends the card to the vocabulary table T, counts it in the header
// (292 and 512 + 1, next card number + 1, today's date) and writes the
// header, saves the dialog's lessons when some were added, and adds the card
// to box 1 of its lesson. Failures after the card was written raise
// orrery::EOrreryError or std::runtime_error; the card stays written.
TakeOverOutcome WriteTakeOver(TakeOverTarget& target, const TakeOverCard& card,
                              const SoundNumberFinder& soundNumbers);

}  // namespace rure::trainer
