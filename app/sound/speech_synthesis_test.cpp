/*
 * Tests the pure helpers directly, and tests espeak-ng synthesis only where the library produces
 * sound, skipping otherwise.
 */
#include "app/sound/speech_synthesis.h"

#include <gtest/gtest.h>

#include "formats/dictionary/test_text.h"

namespace rure::sound {
namespace {

TEST(TrimSilence, KeepsTheSoundAndAMargin) {
  PcmClip clip{22050, 1, {}};
  clip.samples.assign(1000, 3);
  for (int i = 0; i < 50; ++i) clip.samples.push_back(static_cast<int16_t>(i % 2 ? 5000 : -5000));
  clip.samples.insert(clip.samples.end(), 2000, -2);
  const PcmClip trimmed = TrimSilence(clip, 300, 10);
  // Index 10 is the first loud sample after the 10-frame margin and index 59 the last loud one,
  // since the alternation starts at -5000 for i=0 and ends at 5000 for i=49.
  ASSERT_EQ(trimmed.samples.size(), 70u);
  EXPECT_EQ(trimmed.samples[10], -5000);
  EXPECT_EQ(trimmed.samples[59], 5000);
  // Samples of 100 never exceed the threshold of 300, so the whole clip counts as silence.
  EXPECT_TRUE(TrimSilence(PcmClip{22050, 1, std::vector<int16_t>(500, 100)}, 300, 10)
                  .samples.empty());
}

TEST(SpeakableText, DropsNotesAndAlternativeForms) {
  EXPECT_EQ(SpeakableText(dictionary::Ansi("Haus {n}")), "Haus");
  EXPECT_EQ(SpeakableText(dictionary::Ansi("bank [fin.] (coll.)")), "bank");
  EXPECT_EQ(SpeakableText("amo/avi/atum (I)"), "amo");
  EXPECT_EQ(SpeakableText("  to  go  "), "to go");
}

TEST(VoiceForLanguage, EveryDictionaryLanguageHasAVoice) {
  EXPECT_EQ(VoiceForLanguage("Deutsch"), "de");
  EXPECT_EQ(VoiceForLanguage("Englisch"), "en-gb");
  EXPECT_EQ(VoiceForLanguage(dictionary::Ansi("Französisch")), "fr-fr");
  EXPECT_EQ(VoiceForLanguage(dictionary::Ansi("Niederländisch")), "nl");
  EXPECT_EQ(VoiceForLanguage("Latein"), "la");
  // An unknown name gives the empty voice, which Synthesize treats as unavailable.
  EXPECT_EQ(VoiceForLanguage("Klingonisch"), "");
}

TEST(Synthesize, SpeaksAWordWithoutSilenceAround) {
  const PcmClip word = Synthesize("house", "en-gb");
  if (word.samples.empty()) GTEST_SKIP() << "espeak-ng speaks nothing here";
  EXPECT_EQ(word.channels, 1);
  EXPECT_EQ(word.sampleRate, 22050);
  // A spoken word lasts about half a second; espeak pads it with silence.
  EXPECT_GT(word.Frames(), 22050u / 5);
  EXPECT_LT(word.Frames(), 22050u * 2);
  // Trimming leaves sound near both ends, so a sample 300 in from either side is nonzero.
  EXPECT_GT(std::abs(word.samples[300]) + std::abs(word.samples[word.samples.size() - 300]), 0);
  EXPECT_EQ(Synthesize("Haus", "de").channels, 1);
  // An empty voice or empty text returns before espeak-ng is touched.
  EXPECT_TRUE(Synthesize("house", "").samples.empty());
  EXPECT_TRUE(Synthesize("", "en-gb").samples.empty());
}

}  // namespace
}  // namespace rure::sound
