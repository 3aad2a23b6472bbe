/*
 * Decodes a WAVE image held in memory through libsndfile's virtual I/O, where a cursor over the
 * bytes supplies the length, seek, read and tell callbacks. It also converts sample rates for
 * playback. DecodeWave checks the RIFF/WAVE header itself, lets libsndfile parse the format,
 * accepts only WAV with integer PCM or MS ADPCM, and reads everything as 16-bit samples. Resampled
 * averages frame pairs for an exact halving and interpolates linearly otherwise.
 */
#include "app/sound/wave_decoding.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace rure::sound {
namespace {

// A read-only view of the image as libsndfile's virtual file.
struct MemoryFile {
  std::string_view bytes;
  sf_count_t position = 0;
};

sf_count_t Length(void* data) { return static_cast<MemoryFile*>(data)->bytes.size(); }

// A target past the end is clamped to the image end instead of failing, and a negative target
// returns -1; any whence other than SEEK_CUR or SEEK_END counts from the start.
sf_count_t Seek(sf_count_t offset, int whence, void* data) {
  auto* file = static_cast<MemoryFile*>(data);
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = file->position;
  if (whence == SEEK_END) base = static_cast<sf_count_t>(file->bytes.size());
  const sf_count_t target = base + offset;
  if (target < 0) return -1;
  file->position = std::min<sf_count_t>(target, static_cast<sf_count_t>(file->bytes.size()));
  return file->position;
}

// Reads stop at the image end: with 10 bytes and the position at 8, a request for 4 copies 2 and
// moves the position to 10.
sf_count_t Read(void* buffer, sf_count_t count, void* data) {
  auto* file = static_cast<MemoryFile*>(data);
  const sf_count_t left = static_cast<sf_count_t>(file->bytes.size()) - file->position;
  const sf_count_t taken = std::max<sf_count_t>(0, std::min(count, left));
  if (taken > 0) std::memcpy(buffer, file->bytes.data() + file->position, taken);
  file->position += taken;
  return taken;
}

// The image is opened for reading only, so any write reports zero bytes.
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }

sf_count_t Tell(void* data) { return static_cast<MemoryFile*>(data)->position; }

}  // namespace

PcmClip Resampled(const PcmClip& clip, int sampleRate) {
  // The same rate, or a clip or target rate that is not positive, returns the clip unchanged.
  if (clip.sampleRate == sampleRate || clip.channels < 1 || clip.sampleRate < 1 ||
      sampleRate < 1) {
    return clip;
  }
  PcmClip out{sampleRate, clip.channels, {}};
  const std::size_t channels = clip.channels;
  const std::size_t frames = clip.Frames();
  // From 44,100 to 22,050 Hz, frames 0 and 1, then 2 and 3, are averaged per channel; an odd last
  // frame is dropped.
  if (clip.sampleRate == 2 * sampleRate) {
    for (std::size_t f = 0; f + 1 < frames; f += 2) {
      for (std::size_t c = 0; c < channels; ++c) {
        const int sum = clip.samples[f * channels + c] + clip.samples[(f + 1) * channels + c];
        out.samples.push_back(static_cast<int16_t>(sum / 2));
      }
    }
    return out;
  }
  const double step = static_cast<double>(clip.sampleRate) / sampleRate;
  // The output length is frames divided by the ratio, truncated: 1000 frames from 11,025 to 22,050
  // Hz give step 0.5 and 2000 output frames.
  const std::size_t outFrames = static_cast<std::size_t>(frames / step);
  for (std::size_t f = 0; f < outFrames; ++f) {
    const double position = f * step;
    const std::size_t left = static_cast<std::size_t>(position);
    // Position stays below frames, so left is a valid frame; right is clamped to the last frame
    // for the final output frames.
    const std::size_t right = std::min(left + 1, frames - 1);
    // With step 0.5, output frame 3 sits at position 1.5, halfway between input frames 1 and 2.
    const double share = position - left;
    for (std::size_t c = 0; c < channels; ++c) {
      const double value = clip.samples[left * channels + c] * (1 - share) +
                           clip.samples[right * channels + c] * share;
      out.samples.push_back(static_cast<int16_t>(value));
    }
  }
  return out;
}

DecodedWave DecodeWave(std::string_view image) {
  DecodedWave result;
  // The 12-byte header check rejects images that are not RIFF WAVE before libsndfile sees them.
  if (image.size() < 12 || image.substr(0, 4) != "RIFF" || image.substr(8, 4) != "WAVE") {
    result.error = "not a RIFF WAVE image";
    return result;
  }
  MemoryFile file{image};
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  SF_INFO info{};
  SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (sound == nullptr) {
    // sf_strerror with a null handle reports why the open failed.
    result.error = sf_strerror(nullptr);
    return result;
  }
  const int major = info.format & SF_FORMAT_TYPEMASK;
  const int minor = info.format & SF_FORMAT_SUBMASK;
  const bool pcm = minor == SF_FORMAT_PCM_U8 || minor == SF_FORMAT_PCM_16 ||
                   minor == SF_FORMAT_PCM_24 || minor == SF_FORMAT_PCM_32;
  // The container and encoding are checked first, then the channel count (1 to 8) and rate (1,000
  // to 192,000 Hz) that size the read buffer; a rejected image still reaches sf_close.
  if (major != SF_FORMAT_WAV || (!pcm && minor != SF_FORMAT_MS_ADPCM)) {
    result.error = "neither PCM nor Microsoft ADPCM samples";
  } else if (info.channels < 1 || info.channels > 8 || info.samplerate < 1000 ||
             info.samplerate > 192000) {
    result.error = "implausible wave format";
  } else {
    result.clip.sampleRate = info.samplerate;
    result.clip.channels = info.channels;
    // Read in blocks rather than trusting the frame count of the header.
    std::vector<int16_t> block(4096 * static_cast<std::size_t>(info.channels));
    sf_count_t frames;
    // Each pass reads up to 4096 frames as shorts; the last block may be partial, so only frames
    // times channels samples are appended, and a result of 0 ends the loop.
    while ((frames = sf_readf_short(sound, block.data(), 4096)) > 0) {
      result.clip.samples.insert(result.clip.samples.end(), block.begin(),
                                 block.begin() + frames * info.channels);
    }
  }
  sf_close(sound);
  return result;
}

}  // namespace rure::sound
