#include "tools/soundbuild/word_selection.h"

#include <algorithm>
#include <unordered_map>

namespace rure::soundbuild {
namespace {

bool HasLetter(const std::string& text) {
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0) return true;
  }
  return false;
}

}  // namespace

std::vector<Candidate> RankCandidates(const std::vector<std::string>& spokenForms) {
  std::unordered_map<std::string, int> counts;
  for (const std::string& form : spokenForms) {
    if (form.empty() || form.size() > kLongestRecordedText || !HasLetter(form)) continue;
    ++counts[form];
  }
  std::vector<Candidate> ranked;
  ranked.reserve(counts.size());
  for (auto& [text, entries] : counts) ranked.push_back({text, entries});
  std::sort(ranked.begin(), ranked.end(), [](const Candidate& a, const Candidate& b) {
    if (a.entries != b.entries) return a.entries > b.entries;
    if (a.text.size() != b.text.size()) return a.text.size() < b.text.size();
    return a.text < b.text;
  });
  return ranked;
}

}  // namespace rure::soundbuild
