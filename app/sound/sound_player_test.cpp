// The player against an output that records what it is given and reports
// only when the test says so, and the sound card through ALSA's file plugin.
#include "app/sound/sound_player.h"

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <fstream>

#include "app/sound/alsa_output.h"
#include "app/sound/event_loop.h"
#include "app/sound/sound_fixture.h"
#include "app/sound/sound_table.h"
#include "app/sound/wave_file_output.h"

namespace rure::sound {
namespace {

using Clock = std::chrono::steady_clock;

// A fake output: Start always succeeds and only records the clip. Reports reach the player only
// when the test calls Finish or Fail, through the callbacks the player installed in its
// constructor.
class RecordingOutput : public SoundOutput {
 public:
  struct Started {
    PcmClip clip;
    uint64_t number;
    Clock::time_point at;
  };

  bool DeviceAvailable() override { return device; }
  void SetEvents(OutputEvents events) override { events_ = std::move(events); }
  bool Start(const PcmClip& clip, uint64_t number) override {
    started.push_back({clip, number, Clock::now()});
    playing = true;
    return true;
  }
  void Stop() override {
    ++stops;
    playing = false;
  }

  // The output's reports about the clip started last (or an older one).
  void Finish(std::size_t back = 0) { events_.finished(started[started.size() - 1 - back].number); }
  // Fails the clip started last, the only one the player still listens to.
  void Fail() { events_.failed(started.back().number); }

  bool device = true;
  bool playing = false;
  int stops = 0;
  std::vector<Started> started;

 private:
  OutputEvents events_;
};

class SoundPlayerTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    // The first samples are 1000, 2000 and 3000, so StartedClips can tell the clips apart. The odd
    // numbers 21 and 23 are stored as PCM and the even 22 as MS ADPCM.
    MakeSoundTable(dir_ / "sound" / "SOUND2.DBF",
                   {{21, TestClip(3000, 1000)}, {22, TestClip(2000, 2000)}, {23, TestClip(1000, 3000)}});
    ASSERT_TRUE(OpenSoundTable(table_, (dir_ / "sound" / "SOUND2.DBF").string()));
  }

  static SoundList List(std::initializer_list<int32_t> numbers) {
    // Value-initialized, so every slot after the given numbers is 0.
    SoundList list{};
    std::copy(numbers.begin(), numbers.end(), list.begin());
    return list;
  }

  // Handles what the output's reports and timers posted.
  void Settle(std::chrono::milliseconds time = std::chrono::milliseconds(20)) {
    // The predicate is never true, so the loop runs for the whole time and handles whatever
    // reports and timers were posted.
    loop_.RunUntil([] { return false; }, time);
  }

  // The first sample of each clip started, which tells the recordings apart.
  std::vector<int> StartedClips() const {
    std::vector<int> firsts;
    for (const auto& s : output_.started) firsts.push_back(s.clip.samples.at(0));
    return firsts;
  }

  orrery::TOrreryTable table_{"WaveTableFremdsprache"};
  RecordingOutput output_;
  EventLoop loop_;
  // Declared after output_ and loop_, so the player is destroyed first and can still clear the
  // output's events and stop it.
  SoundPlayer player_{output_, loop_.Host()};
};

TEST_F(SoundPlayerTest, ASequencePlaysBackToBack) {
  ASSERT_TRUE(player_.PlaySoundList(&table_, List({21, 22}), kSoundListSize));
  ASSERT_EQ(output_.started.size(), 1u);
  EXPECT_EQ(player_.CurrentIndex(), 1);
  // PCM comes back sample for sample.
  EXPECT_EQ(output_.started[0].clip.samples, TestClip(3000, 1000).samples);  // PCM as stored
  output_.Finish();
  Settle();
  ASSERT_EQ(output_.started.size(), 2u);
  EXPECT_EQ(player_.CurrentNumber(), 22);
  // MS ADPCM, decoded: the last block is filled up with silence.
  EXPECT_GE(output_.started[1].clip.Frames(), 2000u);
  // The padding is less than one block; the test allows at most 1024 frames of it.
  EXPECT_LT(output_.started[1].clip.Frames(), 2000u + 1024);
  output_.Finish();
  Settle();
  // After the last item finishes, no further clip starts and the index returns to 0.
  EXPECT_EQ(output_.started.size(), 2u);
  EXPECT_FALSE(player_.Playing());
}

TEST_F(SoundPlayerTest, ASecondCommandRestartsFromTheFirstRecording) {
  ASSERT_TRUE(player_.PlaySoundList(&table_, List({21, 22, 23}), kSoundListSize));
  output_.Finish();
  Settle();
  ASSERT_EQ(player_.CurrentNumber(), 22);
  const int stopsBefore = output_.stops;
  ASSERT_TRUE(player_.PlaySoundList(&table_, List({21, 22, 23}), kSoundListSize));
  // A new list stops the output before starting.
  EXPECT_GT(output_.stops, stopsBefore);
  EXPECT_EQ(player_.CurrentIndex(), 1);
  // The stopped clip's late report does not move the new sequence on.
  output_.Finish(1);
  Settle();
  EXPECT_EQ(player_.CurrentNumber(), 21);
  output_.Finish();
  Settle();
  output_.Finish();
  Settle();
  output_.Finish();
  Settle();
  // The first run played 21 and 22, and the second run played 21, 22 and 23 after the ignored late
  // report.
  EXPECT_EQ(StartedClips(), (std::vector<int>{1000, 2000, 1000, 2000, 3000}));
  EXPECT_FALSE(player_.Playing());
}

TEST_F(SoundPlayerTest, NumbersMissingFromTheTableAreSkipped) {
  // 99 and 98 do not load, so StartFrom passes over them to the next number that does.
  ASSERT_TRUE(player_.PlaySoundList(&table_, List({99, 21, 98, 23}), kSoundListSize));
  output_.Finish();
  Settle();
  output_.Finish();
  Settle();
  EXPECT_EQ(StartedClips(), (std::vector<int>{1000, 3000}));
  EXPECT_FALSE(player_.Playing());

  output_.started.clear();
  // None of the numbers loads, so nothing starts and the call returns false.
  EXPECT_FALSE(player_.PlaySoundList(&table_, List({97, 98}), kSoundListSize));
  // A first entry of 0 plays nothing, even with 21 after it.
  EXPECT_FALSE(player_.PlaySoundList(&table_, List({0, 21}), kSoundListSize));  // first entry 0
  EXPECT_FALSE(player_.PlaySoundList(&table_, List({}), kSoundListSize));
  EXPECT_TRUE(output_.started.empty());
}

TEST_F(SoundPlayerTest, CompactionKeepsTheOrderOfTheNumbers) {
  // The zero and negative entries drop out, which leaves the items 23, 21 and 22.
  ASSERT_TRUE(player_.PlaySoundList(&table_, List({23, 0, -4, 21, 0, 22}), kSoundListSize));
  EXPECT_EQ(player_.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    output_.Finish();
    Settle();
  }
  EXPECT_EQ(StartedClips(), (std::vector<int>{3000, 1000, 2000}));
  // maxCount limits the entries looked at.
  output_.started.clear();
  // Only 23 and 21 are looked at.
  ASSERT_TRUE(player_.PlaySoundList(&table_, List({23, 21, 22}), 2));
  EXPECT_EQ(player_.Count(), 2);
}

TEST_F(SoundPlayerTest, AnOutputErrorSkipsTheRecordingAfterTheDelay) {
  ASSERT_TRUE(player_.PlaySoundList(&table_, List({21, 22, 23}), kSoundListSize));
  output_.Fail();
  // 150 ms is still inside the 250 ms delay: the error is pending, the output has been stopped,
  // and nothing new has started.
  Settle(std::chrono::milliseconds(150));
  EXPECT_TRUE(player_.ErrorPending());
  EXPECT_EQ(output_.started.size(), 1u);
  EXPECT_FALSE(output_.playing);
  loop_.RunUntil([this] { return output_.started.size() == 2; }, std::chrono::seconds(2));
  ASSERT_EQ(output_.started.size(), 2u);
  EXPECT_FALSE(player_.ErrorPending());
  EXPECT_GE(output_.started[1].at - output_.started[0].at,
            std::chrono::milliseconds(kRetryDelayMilliseconds));
  // The failed item 21 is not played again; the sequence goes on with 22.
  EXPECT_EQ(StartedClips(), (std::vector<int>{1000, 2000}));
}

TEST_F(SoundPlayerTest, ANewCommandDuringTheDelayIsNotCutShort) {
  ASSERT_TRUE(player_.PlaySoundList(&table_, List({21, 22}), kSoundListSize));
  output_.Fail();
  Settle();
  // This Stop raises the sequence number, so the old timer finds a different sequence and does
  // nothing.
  ASSERT_TRUE(player_.PlaySoundList(&table_, List({23}), kSoundListSize));
  // 400 ms lets the old 250 ms timer run out, and it must not move the new sequence on.
  Settle(std::chrono::milliseconds(400));
  EXPECT_EQ(StartedClips(), (std::vector<int>{1000, 3000}));
  EXPECT_EQ(player_.CurrentNumber(), 23);
}

TEST_F(SoundPlayerTest, WithoutAnOutputDeviceNothingPlays) {
  // Without a device PlayItems never calls StartFrom, so nothing is loaded or started.
  output_.device = false;
  EXPECT_FALSE(player_.PlaySoundList(&table_, List({21}), kSoundListSize));
  EXPECT_TRUE(output_.started.empty());
}

TEST_F(SoundPlayerTest, SpokenTextsJoinTheRecordings) {
  std::vector<std::string> spoken;
  auto live = [&spoken](const std::string& text) {
    spoken.push_back(text);
    // An empty clip makes Load fail, so "silent" is skipped like a missing number.
    return text == "silent" ? PcmClip{} : TestClip(500, 4000);
  };
  ASSERT_TRUE(player_.PlayItems(&table_, {{0, "quiet"}, {21, {}}, {0, "silent"}, {23, {}}}, live));
  for (int i = 0; i < 3; ++i) {
    output_.Finish();
    Settle();
  }
  EXPECT_EQ(StartedClips(), (std::vector<int>{4000, 1000, 3000}));
  // The live callback is still called for the text whose clip then fails to load.
  EXPECT_EQ(spoken, (std::vector<std::string>{"quiet", "silent"}));
}

TEST_F(SoundPlayerTest, AFileOutputGetsTheRecordingsOneAfterAnother) {
  WaveFileOutput file;
  SoundPlayer player(file, loop_.Host());
  ASSERT_TRUE(player.PlaySoundList(&table_, List({23, 21}), kSoundListSize));
  loop_.RunUntil([&player] { return !player.Playing(); }, std::chrono::seconds(2));
  // Item 23 has 1000 frames and item 21 has 3000.
  EXPECT_EQ(file.Recorded().Frames(), 4000u);
  const std::string path = (dir_ / "out.wav").string();
  ASSERT_EQ(file.WriteFile(path), "");
  std::ifstream in(path, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The written file decodes back to exactly what the output recorded.
  const DecodedWave wave = DecodeWave(image);
  ASSERT_EQ(wave.error, "");
  EXPECT_EQ(wave.clip.samples, file.Recorded().samples);
}

// ALSA's file plugin stands in for a sound card and keeps what it was given.
class AlsaOutputTest : public SoundPlayerTest {
 protected:
  void SetUp() override {
    SoundPlayerTest::SetUp();
    raw_ = dir_ / "alsa.raw";
    const auto config = dir_ / "asoundrc";
    // The default device writes raw samples to raw_ through a null slave.
    std::ofstream(config) << "pcm.!default { type file; slave.pcm \"null\"; file \""
                          << raw_.string() << "\"; format \"raw\" }\n";
    // The system configuration is read first and this file after it, so its default device is
    // used. Overwriting the variable affects the whole process, which is why TearDown removes it.
    setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + config.string()).c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ALSA_CONFIG_PATH");
    SoundPlayerTest::TearDown();
  }
  std::vector<int16_t> Played() const {
    std::ifstream in(raw_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The raw bytes are read as 16-bit samples in native byte order; an odd trailing byte is
    // dropped.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }
  std::filesystem::path raw_;
};

TEST_F(AlsaOutputTest, PlaysTheSequenceThroughTheDefaultDevice) {
  // Without the system ALSA configuration the plugin cannot be set up.
  if (!std::filesystem::exists("/usr/share/alsa/alsa.conf")) GTEST_SKIP() << "no ALSA configuration";
  {
    AlsaOutput alsa;
    ASSERT_TRUE(alsa.DeviceAvailable());
    SoundPlayer player(alsa, loop_.Host());
    ASSERT_TRUE(player.PlaySoundList(&table_, List({21, 23}), kSoundListSize));
    ASSERT_TRUE(loop_.RunUntil([&player] { return !player.Playing(); }, std::chrono::seconds(5)));
  }  // the device closes and the plugin writes out what it holds
  const std::vector<int16_t> played = Played();
  // Both recordings are PCM, so the device must get 21's 3000 samples followed by 23's 1000,
  // unchanged.
  std::vector<int16_t> expected = TestClip(3000, 1000).samples;
  const auto third = TestClip(1000, 3000).samples;
  expected.insert(expected.end(), third.begin(), third.end());
  EXPECT_EQ(played, expected);
}

TEST(AlsaOutputWithoutDevice, CountsAsNoWaveOutputDevice) {
  const auto dir = platform::testing::FreshTestDirectory();
  const auto config = dir / "asoundrc";
  // The default device names a hardware card that the test expects DeviceAvailable to reject.
  std::ofstream(config) << "pcm.!default { type hw; card 97 }\n";
  setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + config.string()).c_str(), 1);
  {
    AlsaOutput alsa;
    EXPECT_FALSE(alsa.DeviceAvailable());
  }
  // Removed so that later tests see the usual ALSA configuration.
  unsetenv("ALSA_CONFIG_PATH");
}

}  // namespace
}  // namespace rure::sound
