/*
 * Collects played clips into one in-memory recording and writes it out with libsndfile. The first
 * clip fixes the channel count and rate; later clips are resampled to that rate and appended. The
 * finished event fires inside Start, so the player moves on at once.
 */
#include "app/sound/wave_file_output.h"

#include <sndfile.h>

namespace rure::sound {

bool WaveFileOutput::Start(const PcmClip& clip, uint64_t clipNumber) {
  // A channel count of 0 means nothing has been recorded yet, as after Clear.
  if (recorded_.channels == 0) {
    recorded_.channels = clip.channels;
    recorded_.sampleRate = clip.sampleRate;
  }
  // A refused clip appends nothing and fires no finished event.
  if (clip.channels != recorded_.channels) return false;
  const PcmClip converted = Resampled(clip, recorded_.sampleRate);
  recorded_.samples.insert(recorded_.samples.end(), converted.samples.begin(),
                           converted.samples.end());
  // Without a finished handler the clip is still recorded.
  if (events_.finished) events_.finished(clipNumber);
  return true;
}

std::string WaveFileOutput::WriteFile(const std::string& path) const {
  SF_INFO info{};
  // Nothing played still gives a valid (empty) file.
  info.channels = recorded_.channels > 0 ? recorded_.channels : 1;
  info.samplerate = recorded_.sampleRate > 0 ? recorded_.sampleRate : 22050;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return "cannot write " + path + ": " + sf_strerror(nullptr);
  const sf_count_t frames = static_cast<sf_count_t>(recorded_.Frames());
  const sf_count_t written = sf_writef_short(file, recorded_.samples.data(), frames);
  const int closed = sf_close(file);
  // A short write and a failed close both count as failure, reported without libsndfile's detail.
  if (written != frames || closed != 0) return "cannot write " + path;
  return {};
}

}  // namespace rure::sound
