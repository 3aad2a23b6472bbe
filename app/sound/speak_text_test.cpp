// Speaking a result line's column: the recordings of its parts, and with
// live synthesis the parts without a recording spoken on the spot.
#include "app/sound/speak_text.h"

#include "app/lookup/word_types.h"
#include "app/sound/event_loop.h"
#include "app/sound/sound_fixture.h"
#include "app/sound/sound_player.h"
#include "app/sound/sound_table.h"
#include "app/sound/speech_synthesis.h"
#include "app/sound/wave_file_output.h"

namespace rure::sound {
namespace {

using dictionary::Side;

// Covers both branches: the search side gets the text before the first '|', the other side the
// text up to the next '|' or the end, and a line without '|' gives the other side nothing.
TEST(ColumnForSide, TheLeftColumnWhenTheSearchSideIsTheSide) {
  const std::string line = "Haus (n)|home, house|Substantiv";
  EXPECT_EQ(ColumnForSide(line, Side::kMother, Side::kMother), "Haus (n)");
  EXPECT_EQ(ColumnForSide(line, Side::kMother, Side::kForeign), "home, house");
  EXPECT_EQ(ColumnForSide(line, Side::kForeign, Side::kMother), "home, house");
  EXPECT_EQ(ColumnForSide("house|Haus", Side::kForeign, Side::kMother), "Haus");
  EXPECT_EQ(ColumnForSide("house", Side::kForeign, Side::kMother), "");
}

class SpeakTextTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    MakeDictionary({{"Haus", "house", dictionary::kNoun, 11, 21},
                    {"leise", "quiet", dictionary::kAdjective, 0, 0}});
    // The only sound table made holds recording 21, a 3000-frame clip; mother_ is never opened, so
    // side 1 has no sound.
    MakeSoundTable(dir_ / "s2" / "SOUND2.DBF", {{21, TestClip(3000, 1000)}});
    ASSERT_TRUE(OpenSoundTable(foreign_, (dir_ / "s2" / "SOUND2.DBF").string()));
    context_.dictionary = &dictionary_;
    context_.textM = kMother;
    context_.textF = kForeign;
    context_.foreignSoundTable = &foreign_;
    context_.motherSoundTable = &mother_;
    context_.player = &player_;
  }

  // Runs one SpeakText to its end: clears the output, waits up to five seconds for the player to
  // stop, and returns the frames collected, so each call measures only its own playback.
  std::size_t Speak(const std::string& text, bool live, Side side = Side::kForeign) {
    context_.liveSynthesis = live;
    output_.Clear();
    SpeakText(context_, text, 0, side);
    EXPECT_TRUE(loop_.RunUntil([this] { return !player_.Playing(); }, std::chrono::seconds(5)));
    return output_.Recorded().Frames();
  }

  orrery::TOrreryTable foreign_{"WaveTableFremdsprache"};
  orrery::TOrreryTable mother_{"WaveTableMuttersprache"};
  WaveFileOutput output_;
  EventLoop loop_;
  SoundPlayer player_{output_, loop_.Host()};
  SpeechContext context_;
};

TEST_F(SpeakTextTest, WithoutLiveSynthesisOnlyRecordingsPlay) {
  // The 3000 frames are the recording of "house"; "quiet" has none, and without synthesis it adds
  // nothing.
  EXPECT_EQ(Speak("house, quiet", false), 3000u);
  EXPECT_EQ(Speak("quiet", false), 0u);
  // Side 1 has no sound table: nothing at all.
  EXPECT_EQ(Speak("Haus", true, Side::kMother), 0u);
}

TEST_F(SpeakTextTest, LiveSynthesisSpeaksThePartsWithoutRecording) {
  // Skips where espeak-ng yields no samples, because the lengths checked below depend on
  // synthesis.
  if (Synthesize("quiet", "en-gb").samples.empty()) GTEST_SKIP() << "espeak-ng speaks nothing here";
  const std::size_t both = Speak("house, quiet (coll.)", true);
  // The spoken "quiet" adds frames beyond the recording, since SpeakableText drops the note before
  // synthesis.
  EXPECT_GT(both, 3000u + 1000u);
  const std::vector<int16_t> samples = output_.Recorded().samples;
  EXPECT_EQ(std::vector<int16_t>(samples.begin(), samples.begin() + 3000),
            TestClip(3000, 1000).samples);  // the recording first, then the spoken word
  // A repeated part is not spoken again.
  EXPECT_EQ(Speak("house, house", true), 3000u);
}

}  // namespace
}  // namespace rure::sound
