/*
 * Chooses which spoken forms of a dictionary side get recordings. Words splits text into runs of
 * ASCII letters, bytes from 0xC0 up, digits, apostrophes and hyphens, and RecordingKey joins them
 * with single blanks. RankCandidates first keeps one spelling per key among the eligible forms,
 * then counts, for every entry, the distinct runs of one to three consecutive words that equal a
 * kept key, and sorts by that count.
 */
#include "tools/soundbuild/word_selection.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace rure::soundbuild {
namespace {

bool IsLetter(unsigned char c) {
  // Bytes from 0xC0 upward count as letters, taking in the accented letters of Windows-1252 text.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0;
}

bool HasLetter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return IsLetter(c); });
}

// The words of a text: runs of letters, digits, apostrophes and hyphens.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (unsigned char c : text) {
    if (IsLetter(c) || (c >= '0' && c <= '9') || c == '\'' || c == '-') {
      word.push_back(static_cast<char>(c));
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Requires count of at least 1 and first + count within words; a count of 1 returns words[first]
// alone.
std::string Join(const std::vector<std::string>& words, std::size_t first, std::size_t count) {
  std::string joined = words[first];
  for (std::size_t i = 1; i < count; ++i) joined += " " + words[first + i];
  return joined;
}

}  // namespace

std::string RecordingKey(const std::string& spokenForm) {
  const std::vector<std::string> words = Words(spokenForm);
  return words.empty() ? std::string() : Join(words, 0, words.size());
}

std::vector<Candidate> RankCandidates(const std::vector<std::string>& spokenForms) {
  // The forms that can get a recording, by their words joined with blanks.
  std::unordered_map<std::string, std::string> forms;  // joined words -> form
  for (const std::string& form : spokenForms) {
    // Example: "42" has no letter and "ein sehr langer Satz aus vielen Worten" has seven words, so
    // both are dropped.
    if (form.empty() || form.size() > kLongestRecordedText || !HasLetter(form)) continue;
    const std::vector<std::string> words = Words(form);
    if (words.empty() || words.size() > kMostRecordedWords) continue;
    const std::string joined = Join(words, 0, words.size());
    auto [place, added] = forms.emplace(joined, form);
    // One spelling per run of words: the shortest, then the first in byte order.
    if (!added && (form.size() < place->second.size() ||
                   (form.size() == place->second.size() && form < place->second))) {
      place->second = form;
    }
  }
  // In how many entries each of them occurs.
  std::unordered_map<std::string, int> counts;
  std::unordered_set<std::string> seen;
  for (const std::string& text : spokenForms) {
    const std::vector<std::string> words = Words(text);
    seen.clear();
    // Example: "ein Haus bauen" yields six runs, "Haus" among them; seen keeps a run from counting
    // twice in one entry, so each entry adds at most one to a key.
    for (std::size_t first = 0; first < words.size(); ++first) {
      for (std::size_t count = 1; count <= kMostRecordedWords && first + count <= words.size();
           ++count) {
        std::string run = Join(words, first, count);
        if (forms.count(run) && seen.insert(run).second) ++counts[run];
      }
    }
  }
  std::vector<Candidate> ranked;
  ranked.reserve(forms.size());
  // Every kept form occurs in its own entry, so each count is at least 1.
  for (auto& [joined, form] : forms) ranked.push_back({form, joined, counts[joined]});
  // Distinct keys mean distinct texts, so the comparator gives one order whatever the hash map's
  // iteration order.
  std::sort(ranked.begin(), ranked.end(), [](const Candidate& a, const Candidate& b) {
    if (a.entries != b.entries) return a.entries > b.entries;
    if (a.text.size() != b.text.size()) return a.text.size() < b.text.size();
    return a.text < b.text;
  });
  return ranked;
}

}  // namespace rure::soundbuild
