// Sound tables built for a small dictionary: recordings in both encodings,
// the dictionary's WW fields numbered after them, a second build changing
// nothing.
#include "tools/soundbuild/sound_build.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "app/sound/sound_table.h"
#include "app/sound/speech_synthesis.h"
#include "app/sound/wave_decoding.h"
#include "engine/qrd60.h"
#include "platform/test_scratch.h"
#include "tables/orrery_table.h"
#include "tools/dictbuild/dictionary_build.h"
#include "tools/soundbuild/wave_encoding.h"

namespace rure::soundbuild {
namespace {

namespace fs = std::filesystem;
using platform::testing::FreshTestDirectory;
using platform::testing::WriteFile;

// Synthesizes one English word; an empty sample list means speech gives no output here, and the
// sound-building tests skip rather than fail.
bool SpeechAvailable() { return !sound::Synthesize("house", "en-gb").samples.empty(); }

// Reads a field of the current record of the selected table through a 256-byte buffer; a negative
// engine result gives an empty string.
std::string Field(const char* name) {
  char buffer[256];
  return qm_GetField(name, buffer, sizeof buffer) >= 0 ? std::string(buffer) : std::string();
}

class SoundBuildTest : public ::testing::Test {
 protected:
  // Builds a five-entry dictionary from a text file, then points the request at it, with side 1's
  // table under sound1 and side 2's under sound2 of the fresh directory; both directories are
  // created before any build.
  void SetUp() override {
    qm_ErrorLevel(0);
    dir_ = FreshTestDirectory();
    // "house" occurs in the Haus and Heim entries and "to walk" in gehen and laufen, so these two
    // English forms count two entries each and every other form counts one.
    WriteFile(dir_ / "trans",
              "Haus {n} :: house\n"
              "Heim {n} :: home; house\n"
              "gehen {vi} :: to go; to walk\n"
              "laufen {vi} :: to walk; to run\n"
              "Bank {f} :: bank\n");
    dictbuild::BuildRequest build;
    build.input = (dir_ / "trans").string();
    build.tablePath = (dir_ / "DEUENG.DBF").string();
    build.languages = {"Deutsch", "Englisch"};
    ASSERT_EQ(dictbuild::BuildDictionary(build, nullptr).error, "");
    request_.dictionaryPath = build.tablePath;
    request_.foreignLanguage = "Englisch";
    request_.motherTablePath = (dir_ / "sound1" / "SOUND1.DBF").string();
    request_.foreignTablePath = (dir_ / "sound2" / "SOUND2.DBF").string();
    fs::create_directories(dir_ / "sound1");
    fs::create_directories(dir_ / "sound2");
    // With pcmEvery at 2 one build is expected to store both encodings, which the format check
    // below relies on.
    request_.pcmEvery = 2;
  }

  // Word of the side -> recording number, over every entry.
  std::multimap<std::string, int> Numbers(const char* word, const char* sound) {
    std::multimap<std::string, int> numbers;
    // Opens the dictionary read-only with its password and walks every record in order 0, mapping
    // the word field to the number in the given sound field; a multimap keeps both entries that
    // share a word.
    EXPECT_GE(qm_UseEx(request_.dictionaryPath.c_str(), nullptr, QM_READONLY, QM_NSX, 0), 1);
    qm_SetPassword(dictionary::kDictionaryPassword);
    qm_SetOrder(0);
    for (qm_GoTop(); !qm_Eof(); qm_Skip(1)) numbers.emplace(Field(word), std::stoi(Field(sound)));
    qm_Close();
    return numbers;
  }

  fs::path dir_;
  SoundBuildRequest request_;
};

TEST_F(SoundBuildTest, RecordsTheWordsAndNumbersTheEntries) {
  if (!SpeechAvailable()) GTEST_SKIP() << "espeak-ng speaks nothing here";
  const SoundBuildResult result = BuildSoundTables(request_, nullptr);
  ASSERT_EQ(result.error, "");
  // With the default recording cap and byte budget every form of both sides is expected to get a
  // recording, so covered equals entries on each side.
  EXPECT_GE(result.foreign.entries, 7);
  EXPECT_EQ(result.foreign.covered, result.foreign.entries);
  EXPECT_EQ(result.mother.covered, result.mother.entries);
  EXPECT_GT(result.foreign.pcm, 0);
  EXPECT_LT(result.foreign.pcm, result.foreign.recordings);

  // "house" and "to walk" stand in two entries each and come first.
  const auto english = Numbers("W2", "WW2");
  // Ranked by entry count, the two two-entry forms take the first two recording numbers, and both
  // entries of each form hold the same number.
  for (const char* shared : {"house", "to walk"}) {
    auto [first, end] = english.equal_range(shared);
    ASSERT_EQ(std::distance(first, end), 2) << shared;
    EXPECT_EQ(first->second, std::next(first)->second) << shared;
    EXPECT_LE(first->second, 2) << shared;
  }
  const auto german = Numbers("W1", "WW1");
  // Side 1 numbers are only checked to be set, that is above zero.
  for (const auto& [word, number] : german) EXPECT_GT(number, 0) << word;

  // Every number of the dictionary is a recording that decodes to sound.
  orrery::TOrreryTable table;
  ASSERT_TRUE(sound::OpenSoundTable(table, request_.foreignTablePath));
  std::set<int> formats;
  for (const auto& [word, number] : english) {
    ASSERT_TRUE(sound::SeekRecording(table, number)) << word;
    const std::string image = sound::CurrentRecording(table);
    // In a RIFF WAVE image whose fmt chunk directly follows the RIFF header, byte 20 is the low
    // byte of the format code: 1 for PCM, 2 for MS ADPCM.
    formats.insert(static_cast<unsigned char>(image.at(20)));  // the format tag
    const sound::DecodedWave wave = sound::DecodeWave(image);
    ASSERT_EQ(wave.error, "") << word;
    // More than 2000 frames and a peak above 1000 show the image holds audible speech, not a
    // header with silence.
    EXPECT_GT(wave.clip.Frames(), 2000u) << word;
    int peak = 0;
    for (int16_t s : wave.clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 1000) << word;
  }
  EXPECT_EQ(formats, (std::set<int>{1, 2}));  // PCM and Microsoft ADPCM

  // A second build finds every number already in place.
  EXPECT_EQ(BuildSoundTables(request_, nullptr).changedEntries, 0);
}

TEST_F(SoundBuildTest, TheBudgetLimitsTheRecordings) {
  if (!SpeechAvailable()) GTEST_SKIP() << "espeak-ng speaks nothing here";
  // With a cap of two recordings only the two highest-ranked forms are recorded, each covering two
  // entries.
  request_.maxRecordings = 2;
  const SoundBuildResult result = BuildSoundTables(request_, nullptr);
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.foreign.recordings, 2);
  EXPECT_EQ(result.foreign.covered, 4);  // house twice, to walk twice
  // The cap is lifted and a one-byte budget set instead; since the first recording already exceeds
  // it, side 1 keeps just that one.
  request_.maxRecordings = 100;
  request_.byteBudget = 1;  // the first recording spends it
  EXPECT_EQ(BuildSoundTables(request_, nullptr).mother.recordings, 1);
}

TEST(WaveEncoding, AdpcmKeepsTheSoundWithinItsError) {
  // One second of a 440 Hz sine at 22050 Hz, mono, with amplitude 8000 out of 32767.
  sound::PcmClip clip{22050, 1, {}};
  for (int i = 0; i < 22050; ++i) {
    clip.samples.push_back(static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / 22050)));
  }
  const std::string adpcm = EncodeWave(clip, WaveEncoding::kMsAdpcm);
  const std::string pcm = EncodeWave(clip, WaveEncoding::kPcm16);
  // ADPCM keeps about 4 bits per sample against PCM's 16, so even with its block headers the image
  // stays under a third of the PCM image.
  EXPECT_LT(adpcm.size() * 3, pcm.size());
  const sound::DecodedWave decoded = sound::DecodeWave(adpcm);
  ASSERT_EQ(decoded.error, "");
  // The last block is filled up with silence.
  ASSERT_GE(decoded.clip.Frames(), clip.Frames());
  // Padding adds at most part of one block, so fewer than 1024 extra frames are accepted.
  ASSERT_LT(decoded.clip.Frames(), clip.Frames() + 1024);
  double error = 0;
  for (std::size_t i = 0; i < clip.samples.size(); ++i) {
    error += std::abs(decoded.clip.samples[i] - clip.samples[i]);
  }
  // Mean absolute error below 400 is 5% of the 8000 amplitude; only the original frames are
  // compared, not the padding.
  EXPECT_LT(error / clip.samples.size(), 400);
  // PCM is lossless, so decoding gives back exactly the input samples.
  EXPECT_EQ(sound::DecodeWave(pcm).clip.samples, clip.samples);
}

}  // namespace
}  // namespace rure::soundbuild
