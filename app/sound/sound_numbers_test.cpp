/*
 * Checks FindSoundNumbers and FindSoundParts against a small dictionary built for each test. The
 * entries are chosen so that a key is shared by several word types, numbers of 0 appear, and a
 * mother-side word has an umlaut. The Numbers helper pre-fills the list with a sentinel, so that
 * it can check that every slot the call should clear was cleared.
 */
#include "app/sound/sound_numbers.h"

#include "app/lookup/word_types.h"
#include "app/sound/sound_fixture.h"

namespace rure::sound {
namespace {

using dictionary::Side;

class SoundNumbersTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    // "bank" appears three times on the foreign side (24 noun, 24 noun, 26 verb), "oven" twice (0,
    // then 28), and "quiet" and "Vorsicht!" each have a 0 on one side.
    MakeDictionary({
        {"Haus", "house", dictionary::kNoun, 11, 21},
        {"gehen", "to go", dictionary::kVerb, 12, 22},
        {"laufen", "to walk", dictionary::kVerb, 13, 23},
        {"Bank", "bank", dictionary::kNoun, 14, 24},
        {"Ufer", "bank", dictionary::kNoun, 15, 24},
        {"kippen", "bank", dictionary::kVerb, 16, 26},
        {"Ofen", "oven", dictionary::kNoun, 17, 0},
        {"Herd", "oven", dictionary::kNoun, 18, 28},
        {"leise", "quiet", dictionary::kAdjective, 19, 0},
        {"Vorsicht!", "caution!", dictionary::kInterjection, 0, 29},
        {"Küche", "cuisine", dictionary::kNoun, 31, 32},
    });
  }

  std::vector<int32_t> Numbers(std::string_view text, int wordType, Side side = Side::kForeign,
                               int maxParts = kMaxSoundParts) {
    SoundList list;
    // -7 is never written by the code, so a slot that is not cleared shows up.
    list.fill(-7);
    const int count = FindSoundNumbers(list, dictionary::Ansi(text), dictionary_, wordType,
                                       maxParts, kSoundSeparator, kSoundAlternativeSeparator, side,
                                       side == Side::kMother ? kMother : kForeign);
    std::vector<int32_t> numbers(list.begin(), list.begin() + count);
    // Every slot from count up to maxParts must have been cleared to 0.
    for (int i = count; i < maxParts; ++i) EXPECT_EQ(list[i], 0) << "entry " << i;
    return numbers;
  }
};

TEST_F(SoundNumbersTest, EachPartOfTheTextGivesItsRecording) {
  struct Case {
    const char* text;
    int wordType;
    std::vector<int32_t> numbers;
  };
  // Word type 0 matches no entry's type, so the first sound-key match gives the number. "quiet"
  // gives nothing because its foreign number is 0, and "(coll.)" has no search key.
  const Case cases[] = {
      {"to go, to walk", dictionary::kVerb, {22, 23}},
      {"to go; to walk", dictionary::kVerb, {22, 23}},  // the alternative separator
      {"house, nothing here, to walk", 0, {21, 23}},    // a part without entry adds nothing
      {"go, walk", dictionary::kVerb, {22, 23}},        // verbs sound without "to"
      {"go", dictionary::kNoun, {}},                    // nouns keep it: "GO" is not "TO GO"
      {"house, house", 0, {21}},                        // never the same number twice in a row
      {"house, to go, house", 0, {21, 22, 21}},
      {"bank", dictionary::kNoun, {24}},
      {"bank", dictionary::kVerb, {26}},  // the entry of the selected word type
      {"oven", dictionary::kNoun, {28}},  // a number of 0 is passed over
      {"quiet", 0, {}},
      {"", 0, {}},
      {" , ,", 0, {}},
      {"(coll.)", 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Numbers(c.text, c.wordType), c.numbers) << c.text;
}

TEST_F(SoundNumbersTest, TheSideChoosesFieldsAndTag) {
  // The mother side reads W1 and WW1, so the German words give 11 and 12.
  EXPECT_EQ(Numbers("Haus, gehen", 0, Side::kMother), (std::vector<int32_t>{11, 12}));
  // The umlaut is folded with the German name, as the stored WI1 keys were.
  EXPECT_EQ(Numbers("Küche", 0, Side::kMother), (std::vector<int32_t>{31}));
  EXPECT_EQ(Numbers("Vorsicht!", 0, Side::kMother), (std::vector<int32_t>{}));
  // An English word finds no key among the mother-side keys.
  EXPECT_EQ(Numbers("house", 0, Side::kMother), (std::vector<int32_t>{}));
}

TEST_F(SoundNumbersTest, PartsAreLimitedInNumberAndLength) {
  // maxParts 2 drops the third part.
  EXPECT_EQ(Numbers("house, to go, to walk", dictionary::kVerb, Side::kForeign, 2),
            (std::vector<int32_t>{21, 22}));
  // A part is cut to 100 characters: the word beyond them is not seen.
  const std::string padded = "house" + std::string(100, ' ') + "x";
  // The single part is cut to "house" and 95 spaces, and the "x" is lost.
  EXPECT_EQ(Numbers(padded, 0), (std::vector<int32_t>{21}));
  const std::string cut = std::string(96, ' ') + "house";
  EXPECT_EQ(Numbers(cut, 0), (std::vector<int32_t>{}));  // "hous" remains
  // More than twenty parts: the first twenty are handled.
  std::string many;
  // The parts alternate between 22 and 21, so no number repeats, and the trailing comma's empty
  // 26th part lies beyond the limit anyway.
  for (int i = 0; i < 25; ++i) many += i % 2 ? "house," : "to go,";
  EXPECT_EQ(Numbers(many, 0).size(), 20u);
}

TEST_F(SoundNumbersTest, PartsTellWhatLiveSynthesisMustSpeak) {
  const std::vector<SoundPart> parts =
      FindSoundParts(dictionary::Ansi("house, house, quiet"), dictionary_, 0, kMaxSoundParts, ',',
                     ';', Side::kForeign, kForeign);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].outcome, SoundPart::Outcome::kRecording);
  EXPECT_EQ(parts[1].outcome, SoundPart::Outcome::kRepeated);
  EXPECT_EQ(parts[2].outcome, SoundPart::Outcome::kUnrecorded);
  // The part's text keeps the space after the comma.
  EXPECT_EQ(parts[2].text, " quiet");
}

TEST_F(SoundNumbersTest, AClosedDictionaryGivesNothing) {
  dictionary_.Close();
  EXPECT_EQ(Numbers("house", 0), (std::vector<int32_t>{}));
}

}  // namespace
}  // namespace rure::sound
