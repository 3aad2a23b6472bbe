/*
 * Turns a text into recording numbers: it cuts the text into parts, then scans the dictionary,
 * ordered on the side's key tag, for entries whose key equals the part's search key and whose word
 * has the part's sound key. FindSoundParts sets the table's order once, then hands each part to
 * ScanPart along with the number the last recorded part took, so an equal number is marked as
 * repeated instead of taken. FindSoundNumbers clears the list's first maxParts slots and copies
 * only the recorded numbers to its front. The scan moves the table's cursor, which is left
 * wherever the last part stopped.
 */
#include "app/sound/sound_numbers.h"

#include <algorithm>

#include "app/lookup/sound_key.h"
#include "formats/dictionary/search_key.h"
#include "formats/dictionary/text_trim.h"
#include "tables/orrery_table.h"

namespace rure::sound {
namespace {

// The alternative separator becomes the separator before cutting, so both cut alike. Empty pieces
// are kept: " , ," gives " ", " " and "". Once maxParts pieces are taken the rest of the text is
// dropped, and a maxParts of 0 gives no pieces.
std::vector<std::string> SplitParts(std::string_view text, int maxParts, char separator,
                                    char alternativeSeparator) {
  std::string joined(text);
  std::replace(joined.begin(), joined.end(), alternativeSeparator, separator);
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (static_cast<int>(parts.size()) < maxParts) {
    const std::size_t end = joined.find(separator, start);
    std::string part = joined.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The cut counts bytes, one per Windows-1252 character, leading spaces included: 96 spaces and
    // "house" keep only "hous".
    if (part.size() > kSoundPartLength) part.resize(kSoundPartLength);
    parts.push_back(std::move(part));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

// The scan of one part over the entries of its key. `last` is the number the
// part before took.
void ScanPart(SoundPart& part, orrery::TOrreryTable& table, int wordType, dictionary::Side side,
              std::string_view sideLanguageName, int32_t last) {
  const std::string key = dictionary::MakeSearchKey(part.text, sideLanguageName);
  // A part of notes or punctuation alone has no key and no word to sound.
  if (key.empty()) return;
  // With a verb word type, "go" and "to go" get the same sound key, as the tests show.
  const std::string cmp = lookup::MakeSoundKey(part.text, wordType);
  // No entry with the key leaves the part kUnrecorded.
  if (!table.Seek(key)) return;

  const std::string keyField = dictionary::KeyField(side);
  const std::string wordField = dictionary::WordField(side);
  const std::string soundField = dictionary::SoundField(side);
  const std::string typeField(dictionary::kWordTypeField);
  // Re-reads the current record on each call, so it follows every Next below.
  auto keyMatches = [&] { return dictionary::Trim(table.FieldByName(keyField).AsString()) == key; };

  while (keyMatches()) {
    const std::string word = dictionary::Trim(table.FieldByName(wordField).AsString());
    if (lookup::MakeSoundKey(word, wordType) == cmp) {
      // The first sound-key match's number stays when no entry of the word type follows. For
      // "bank" as a verb, this is 24 from a noun entry, and the walk below moves on to the verb
      // entry's 26.
      int32_t number = table.FieldByName(soundField).AsInteger();
      // Among entries of equal key, the one of the selected word type speaks.
      while (table.FieldByName(typeField).AsInteger() != wordType && keyMatches() &&
             !table.Eof()) {
        table.Next();
      }
      if (keyMatches() && !table.Eof()) number = table.FieldByName(soundField).AsInteger();
      // A number of 0 or less leaves the outcome as it was and the scan goes on: for "oven" the
      // entry with 0 is passed over and the next one gives 28.
      if (number > 0 && number != last) {
        part.outcome = SoundPart::Outcome::kRecording;
        part.number = number;
        return;
      }
      // The same number as the part before marks the part as repeated, but the scan goes on,
      // because a later entry of the key may give another number.
      if (number > 0) part.outcome = SoundPart::Outcome::kRepeated;
    }
    // Eof is checked before and after Next, so the loop ends at the end of the table as well as at
    // the end of the key.
    if (table.Eof()) return;
    table.Next();
    if (table.Eof()) return;
  }
}

}  // namespace

std::vector<SoundPart> FindSoundParts(std::string_view text, orrery::TOrreryTable& table,
                                      int wordType, int maxParts, char separator,
                                      char alternativeSeparator, dictionary::Side side,
                                      std::string_view sideLanguageName) {
  std::vector<SoundPart> parts;
  if (!table.Active()) return parts;
  // Seek then searches the keys of the chosen side.
  table.SetOrder(table.TagArea(dictionary::KeyTag(side)));
  // 0 matches no number that can be taken, so the first part is never marked as repeated.
  int32_t last = 0;
  for (std::string& piece : SplitParts(text, maxParts, separator, alternativeSeparator)) {
    SoundPart part;
    part.text = std::move(piece);
    ScanPart(part, table, wordType, side, sideLanguageName, last);
    // Only a recorded part moves `last`. In "house, quiet, house" the unrecorded "quiet" leaves it
    // at 21, so the second "house" counts as repeated.
    if (part.outcome == SoundPart::Outcome::kRecording) last = part.number;
    parts.push_back(std::move(part));
  }
  return parts;
}

int FindSoundNumbers(SoundList& list, std::string_view text, orrery::TOrreryTable& table,
                     int wordType, int maxParts, char separator, char alternativeSeparator,
                     dictionary::Side side, std::string_view sideLanguageName) {
  // Clamped to 0–20 so fill_n and the writes stay inside the list. FindSoundParts returns at most
  // maxParts parts, so count cannot pass the cleared range. Slots beyond maxParts keep their old
  // values.
  maxParts = std::clamp(maxParts, 0, kSoundListSize);
  std::fill_n(list.begin(), maxParts, 0);
  int count = 0;
  for (const SoundPart& part : FindSoundParts(text, table, wordType, maxParts, separator,
                                              alternativeSeparator, side, sideLanguageName)) {
    if (part.outcome == SoundPart::Outcome::kRecording) list[count++] = part.number;
  }
  return count;
}

}  // namespace rure::sound
