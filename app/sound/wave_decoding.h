// Recordings as the player needs them: a RIFF WAVE image (PCM or Microsoft
// ADPCM) decoded from memory into 16-bit PCM samples through libsndfile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rure::sound {

// 16-bit PCM, channels interleaved.
struct PcmClip {
  int sampleRate = 0;
  int channels = 0;
  std::vector<int16_t> samples;

  std::size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

struct DecodedWave {
  PcmClip clip;
  std::string error;  // not empty: the image is no playable wave
};

// The clip at another sample rate: halving averages pairs of frames, any
// other change interpolates linearly between neighbouring frames.
PcmClip Resampled(const PcmClip& clip, int sampleRate);

// Decodes the WAVE image. Anything but a RIFF WAVE file with PCM or
// Microsoft ADPCM samples, and any damage libsndfile reports, gives an error;
// the image is never trusted beyond its own length.
DecodedWave DecodeWave(std::string_view image);

}  // namespace rure::sound
