/*
 * Picks the result-line column for a side and speaks a text from that side's sound table.
 * SpeakText turns the text into recording numbers through the dictionary. Without live synthesis
 * it plays the list it found. Otherwise it builds a play list in which unrecorded parts carry
 * their text, and the player speaks them through a callback in the side's voice.
 */
#include "app/sound/speak_text.h"

#include "app/sound/sound_numbers.h"
#include "app/sound/sound_player.h"
#include "app/sound/speech_synthesis.h"
#include "platform/code_page.h"
#include "tables/orrery_table.h"

namespace rure::sound {

bool SpeechContext::SideHasSound(dictionary::Side side) const {
  const orrery::TOrreryTable* table = SoundTable(side);
  return table != nullptr && table->Active();
}

std::string ColumnForSide(std::string_view line, dictionary::Side searchSide,
                          dictionary::Side side) {
  const std::size_t first = line.find('|');
  // Without any '|' the whole line counts as the left column, so only the search side gets it and
  // the other side gets an empty string.
  if (first == std::string_view::npos) return std::string(searchSide == side ? line : "");
  const std::size_t second = line.find('|', first + 1);
  // For "Haus (n)|home, house|Substantiv" the search side gets "Haus (n)" and the other side
  // "home, house", the text up to the second '|' or the end.
  if (searchSide == side) return std::string(line.substr(0, first));
  return std::string(line.substr(first + 1, second == std::string_view::npos
                                                ? std::string_view::npos
                                                : second - first - 1));
}

bool SpeakText(const SpeechContext& context, std::string_view text, int wordType,
               dictionary::Side side) {
  if (!context.SideHasSound(side) || context.player == nullptr || context.dictionary == nullptr) {
    return false;
  }
  orrery::TOrreryTable* table = context.SoundTable(side);
  // The side's language name is used both for the dictionary lookup and, below, to choose the
  // espeak voice.
  const std::string& language = side == dictionary::Side::kMother ? context.textM : context.textF;
  if (!context.liveSynthesis) {
    SoundList list{};
    FindSoundNumbers(list, text, *context.dictionary, wordType, kMaxSoundParts, kSoundSeparator,
                     kSoundAlternativeSeparator, side, language);
    return context.player->PlaySoundList(table, list, kMaxSoundParts);
  }
  std::vector<PlayItem> items;
  for (const SoundPart& part :
       FindSoundParts(text, *context.dictionary, wordType, kMaxSoundParts, kSoundSeparator,
                      kSoundAlternativeSeparator, side, language)) {
    if (part.outcome == SoundPart::Outcome::kRecording) {
      // Recorded parts carry their number and no text, unrecorded ones number 0 and their text for
      // the callback; parts with any other outcome are dropped.
      items.push_back({part.number, {}});
    } else if (part.outcome == SoundPart::Outcome::kUnrecorded) {
      items.push_back({0, part.text});
    }
  }
  // The voice is looked up once and captured by value, so the callback keeps its own copy after
  // SpeakText returns.
  const std::string voice = VoiceForLanguage(language);
  return context.player->PlayItems(table, std::move(items), [voice](const std::string& text) {
    // Notes and alternative forms are stripped from the Windows-1252 text before it is converted
    // to the UTF-8 that Synthesize expects.
    return Synthesize(platform::AnsiToUtf8(SpeakableText(text)), voice);
  });
}

}  // namespace rure::sound
