/*
 * Encodes a PCM clip into a RIFF WAVE image held in memory. EncodeWave opens libsndfile on virtual
 * I/O callbacks that read, write and seek a MemoryFile, writes all frames, and returns the bytes
 * only after sf_close, which finishes the header. An invalid clip, a format libsndfile refuses, a
 * short write or a failed close each give an empty string.
 */
#include "tools/soundbuild/wave_encoding.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace rure::soundbuild {
namespace {

// A growing memory file for libsndfile, which seeks back to finish the
// header.
struct MemoryFile {
  std::string bytes;
  sf_count_t position = 0;
};

sf_count_t Length(void* data) { return static_cast<MemoryFile*>(data)->bytes.size(); }

// SEEK_SET uses base 0; a target before the start is refused with -1, while one past the end is
// allowed and the next Write fills the gap.
sf_count_t Seek(sf_count_t offset, int whence, void* data) {
  auto* file = static_cast<MemoryFile*>(data);
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = file->position;
  if (whence == SEEK_END) base = static_cast<sf_count_t>(file->bytes.size());
  if (base + offset < 0) return -1;
  file->position = base + offset;
  return file->position;
}

sf_count_t Read(void* buffer, sf_count_t count, void* data) {
  auto* file = static_cast<MemoryFile*>(data);
  const sf_count_t left = static_cast<sf_count_t>(file->bytes.size()) - file->position;
  // With the position past the end, left is negative and nothing is read.
  const sf_count_t taken = std::max<sf_count_t>(0, std::min(count, left));
  if (taken > 0) std::memcpy(buffer, file->bytes.data() + file->position, taken);
  file->position += taken;
  return taken;
}

sf_count_t Write(const void* buffer, sf_count_t count, void* data) {
  auto* file = static_cast<MemoryFile*>(data);
  const std::size_t end = static_cast<std::size_t>(file->position + count);
  // resize zero-fills any gap between the old end and the position.
  if (end > file->bytes.size()) file->bytes.resize(end);
  std::memcpy(file->bytes.data() + file->position, buffer, count);
  file->position += count;
  return count;
}

sf_count_t Tell(void* data) { return static_cast<MemoryFile*>(data)->position; }

}  // namespace

std::string EncodeWave(const sound::PcmClip& clip, WaveEncoding encoding) {
  // An empty image is the failure signal, so a clip without samples, channels or a rate is refused
  // before libsndfile is involved.
  if (clip.channels < 1 || clip.sampleRate < 1 || clip.samples.empty()) return {};
  MemoryFile file;
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  SF_INFO info{};
  info.channels = clip.channels;
  info.samplerate = clip.sampleRate;
  info.format = SF_FORMAT_WAV |
                (encoding == WaveEncoding::kPcm16 ? SF_FORMAT_PCM_16 : SF_FORMAT_MS_ADPCM);
  SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
  if (sound == nullptr) return {};
  const sf_count_t frames = static_cast<sf_count_t>(clip.Frames());
  const bool written = sf_writef_short(sound, clip.samples.data(), frames) == frames;
  if (sf_close(sound) != 0 || !written) return {};
  return file.bytes;
}

}  // namespace rure::soundbuild
