// Which words of a dictionary side get a recording: the words a learner
// meets most, that is the spoken forms that the most entries share, as long
// as the recordings fit the side's budget.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rure::soundbuild {

// Longest spoken form that gets a recording, in characters: longer ones are
// phrases, which live synthesis speaks when asked.
inline constexpr std::size_t kLongestRecordedText = 40;

struct Candidate {
  std::string text;  // the spoken form (Windows-1252)
  int entries = 0;   // how many entries of the side have it
};

// The spoken forms of the side's words (one per entry, Windows-1252), most
// shared first; among equally shared ones the shorter, then in byte order.
// Forms without a letter or longer than kLongestRecordedText are left out.
std::vector<Candidate> RankCandidates(const std::vector<std::string>& spokenForms);

}  // namespace rure::soundbuild
