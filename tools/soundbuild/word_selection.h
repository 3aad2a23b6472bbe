// Which words of a dictionary side get a recording: the words a learner
// meets most. A spoken form (the word of an entry without its notes) counts
// the entries in whose words it occurs as a whole word or run of words, so
// "Haus" counts "Haus (n)", "das Haus" and "ein Haus bauen"; the recordings
// go to the forms that count most, as long as they fit the side's budget.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rure::soundbuild {

// Longest spoken form that gets a recording, in characters and words:
// longer ones are phrases, which live synthesis speaks when asked.
inline constexpr std::size_t kLongestRecordedText = 40;
inline constexpr std::size_t kMostRecordedWords = 3;

// The words of a spoken form joined by single blanks: forms that differ in
// punctuation alone ("to go!", "to go") share it, and so their recording.
std::string RecordingKey(const std::string& spokenForm);

struct Candidate {
  std::string text;  // the spoken form (Windows-1252)
  std::string key;   // its RecordingKey
  int entries = 0;   // how many entries of the side it occurs in
};

// The spoken forms of the side's words (one per entry, Windows-1252), those
// occurring in the most entries first; among equal ones the shorter, then in
// byte order. Forms without a letter, longer than kLongestRecordedText or of
// more than kMostRecordedWords words are left out.
std::vector<Candidate> RankCandidates(const std::vector<std::string>& spokenForms);

}  // namespace rure::soundbuild
