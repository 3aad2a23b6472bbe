/*
 * Checks DecodeWave against real encodings. Builder-encoded PCM must come back sample for sample,
 * and ADPCM from both the builder and sox must match sox's own decoding. Damaged or foreign images
 * must give an error. Tests that need sox skip when it is missing, and temporary files live in a
 * fresh test directory.
 */
#include "app/sound/wave_decoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/test_scratch.h"
#include "tools/soundbuild/wave_encoding.h"

namespace rure::sound {
namespace {

using platform::testing::FreshTestDirectory;
using platform::testing::ReadFile;

// A 22,050 Hz mono signal: a 180 Hz tone swelling at 3 Hz plus a quieter 1300 Hz tone, with peaks
// below 12,000 so it stays within 16 bits.
PcmClip Speechlike(std::size_t frames) {
  PcmClip clip{22050, 1, {}};
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / 22050;
    clip.samples.push_back(static_cast<int16_t>(9000 * std::sin(2 * M_PI * 180 * t) *
                                                    std::sin(2 * M_PI * 3 * t) +
                                                3000 * std::sin(2 * M_PI * 1300 * t)));
  }
  return clip;
}

// Turns little-endian byte pairs into signed samples; an odd trailing byte is ignored.
std::vector<int16_t> Samples(const std::string& bytes) {
  std::vector<int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  }
  return samples;
}

bool HaveSox() { return std::system("sox --version >/dev/null 2>&1") == 0; }

// sox's decoding of a WAVE file as raw 16-bit samples.
std::vector<int16_t> SoxDecoding(const std::filesystem::path& wave) {
  const auto raw = wave.string() + ".raw";
  const std::string command =
      "sox '" + wave.string() + "' -t raw -e signed-integer -b 16 -L '" + raw + "'";
  // sox writes headerless little-endian signed 16-bit samples, which is exactly the layout Samples
  // reads.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return Samples(ReadFile(raw));
}

TEST(DecodeWave, MsAdpcmDecodesAsSoxDecodesIt) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
  const auto dir = FreshTestDirectory();
  const PcmClip clip = Speechlike(11025 + 77);  // not a whole number of blocks
  // The builder's own ADPCM, and sox's encoding of the same samples.
  const auto ours = dir / "ours.wav";
  std::ofstream(ours, std::ios::binary) << soundbuild::EncodeWave(clip, soundbuild::WaveEncoding::kMsAdpcm);
  const auto pcm = dir / "pcm.wav";
  std::ofstream(pcm, std::ios::binary) << soundbuild::EncodeWave(clip, soundbuild::WaveEncoding::kPcm16);
  const auto sox = dir / "sox.wav";
  // sox converts the PCM file, so a second, independent ADPCM encoder is checked as well.
  ASSERT_EQ(std::system(("sox '" + pcm.string() + "' -e ms-adpcm '" + sox.string() + "'").c_str()), 0);

  for (const auto& file : {ours, sox}) {
    const DecodedWave decoded = DecodeWave(ReadFile(file));
    ASSERT_EQ(decoded.error, "") << file;
    EXPECT_EQ(decoded.clip.sampleRate, 22050);
    EXPECT_EQ(decoded.clip.channels, 1);
    const std::vector<int16_t> expected = SoxDecoding(file);
    ASSERT_FALSE(expected.empty());
    // Exact equality: both decoders must give identical samples for the same file.
    EXPECT_EQ(decoded.clip.samples, expected) << file;
  }
}

TEST(DecodeWave, PcmDecodesToTheSamplesStored) {
  const PcmClip clip = Speechlike(5000);
  const DecodedWave decoded =
      DecodeWave(soundbuild::EncodeWave(clip, soundbuild::WaveEncoding::kPcm16));
  ASSERT_EQ(decoded.error, "");
  EXPECT_EQ(decoded.clip.samples, clip.samples);
}

TEST(DecodeWave, DamagedImagesAreNoRecording) {
  const std::string good = soundbuild::EncodeWave(Speechlike(3000), soundbuild::WaveEncoding::kMsAdpcm);
  std::string badFormat = good;
  badFormat[20] = 85;  // MPEG layer 3
  std::string wrongForm = good;
  wrongForm.replace(8, 4, "AVI ");
  // An empty image, a bare header, one cut inside the format chunk, an altered format tag, a form
  // type other than WAVE and all-zero bytes must each fail.
  const std::string cases[] = {"", "RIFF", good.substr(0, 30), badFormat, wrongForm,
                               std::string(200, '\0')};
  for (const std::string& image : cases) {
    EXPECT_NE(DecodeWave(image).error, "") << image.size();
  }
  // A cut-off data chunk gives what is there.
  const DecodedWave cut = DecodeWave(good.substr(0, good.size() / 2));
  // libsndfile may reject the truncated file or decode part of it; both are accepted, but a
  // decoded clip must have fewer than the 3000 frames stored.
  if (cut.error.empty()) {
    EXPECT_LT(cut.clip.Frames(), 3000u);
  }
}

}  // namespace
}  // namespace rure::sound
