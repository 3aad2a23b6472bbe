/*
 * Plays PCM clips through ALSA on one worker thread. Start and Stop only replace the pending clip
 * and raise a generation counter under the mutex, then wake the worker. Run takes the pending
 * clip, and Play writes it in 512-frame pieces, checking the generation between pieces. Finished
 * or failed events fire only when no Start or Stop came meanwhile. The device handle and its
 * format belong to the worker, which closes the device after a second without a clip, after a
 * failure, or on a format change.
 */
#include "app/sound/alsa_output.h"

#include <alsa/asoundlib.h>

#include <chrono>

namespace rure::sound {
namespace {

constexpr const char* kDevice = "default";
// Frames written at a time: about 23 ms at 22,050 Hz, the longest a stop
// waits for the worker to notice it.
constexpr snd_pcm_uframes_t kPieceFrames = 512;
// Passed to snd_pcm_set_params as the wanted latency, 0.1 s.
constexpr unsigned kLatencyMicroseconds = 100000;
// How long the worker waits without a clip before closing the device.
constexpr auto kIdleClose = std::chrono::seconds(1);

// ALSA prints its configuration problems (such as a missing sound card) to
// standard error; the output reports them as an unavailable device instead.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// worker_ is the last member, so the mutex, condition variable and state are all built before the
// thread starts running Run.
AlsaOutput::AlsaOutput() : worker_([this] { Run(); }) { snd_lib_error_set_handler(IgnoreAlsaMessage); }

// quit_ makes the worker leave its loop, and raising the generation cuts short a clip it is
// playing, so join returns within about one piece.
AlsaOutput::~AlsaOutput() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    quit_ = true;
    ++generation_;
  }
  wake_.notify_all();
  worker_.join();
}

bool AlsaOutput::DeviceAvailable() {
  std::lock_guard<std::mutex> guard(mutex_);
  // The result is cached as 0 or 1 after the first call and never rechecked; the non-blocking open
  // keeps a busy device from holding up the caller.
  if (available_ < 0) {
    snd_pcm_t* pcm = nullptr;
    available_ = snd_pcm_open(&pcm, kDevice, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) == 0;
    if (pcm != nullptr) snd_pcm_close(pcm);
  }
  return available_ == 1;
}

void AlsaOutput::SetEvents(OutputEvents events) {
  std::lock_guard<std::mutex> guard(mutex_);
  events_ = std::move(events);
}

bool AlsaOutput::Start(const PcmClip& clip, uint64_t clipNumber) {
  if (clip.channels < 1 || clip.sampleRate < 1) return false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Only one clip waits: a second Start before the worker takes the first replaces it, and the
    // raised generation stops the one already playing.
    pending_ = std::make_unique<PcmClip>(clip);
    pendingNumber_ = clipNumber;
    ++generation_;
  }
  wake_.notify_all();
  return true;
}

void AlsaOutput::Stop() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    pending_.reset();
    // Clearing the pending clip drops what waits, and raising the generation stops what plays.
    ++generation_;
  }
  wake_.notify_all();
}

bool AlsaOutput::Cancelled(uint64_t generation) {
  std::lock_guard<std::mutex> guard(mutex_);
  return generation_ != generation;
}

void AlsaOutput::Run() {
  for (;;) {
    std::unique_ptr<PcmClip> clip;
    uint64_t number = 0;
    uint64_t generation = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // wait_for with a predicate returns false only when the second ran out with nothing to do.
      const bool woken =
          wake_.wait_for(lock, kIdleClose, [this] { return quit_ || pending_ != nullptr; });
      // quit_ takes priority over a pending clip.
      if (quit_) break;
      if (!woken) {
        lock.unlock();
        // Closing the device happens outside the lock, since the handle is the worker's alone.
        CloseDevice();
        continue;
      }
      clip = std::move(pending_);
      number = pendingNumber_;
      // The generation is taken together with the clip, so any Start or Stop after this point
      // counts as a cancel.
      generation = generation_;
    }
    const bool played = Play(*clip, generation);
    if (!played) CloseDevice();
    OutputEvents events;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      // A clip stopped or replaced meanwhile reports nothing.
      if (generation_ != generation) continue;
      events = events_;
    }
    // Callbacks run on the worker thread with the lock released, through a copy of the events, so
    // a SetEvents meanwhile does not change this call.
    if (played && events.finished) events.finished(number);
    if (!played && events.failed) events.failed(number);
  }
  CloseDevice();
}

void AlsaOutput::CloseDevice() {
  if (pcm_ == nullptr) return;
  // drop discards queued frames so closing does not wait for them to play.
  snd_pcm_drop(pcm_);
  snd_pcm_close(pcm_);
  pcm_ = nullptr;
}

bool AlsaOutput::Prepare(const PcmClip& clip) {
  // A new rate or channel count needs the device reopened, as the format is set only right after
  // opening.
  if (pcm_ != nullptr && (pcmRate_ != clip.sampleRate || pcmChannels_ != clip.channels)) {
    CloseDevice();
  }
  if (pcm_ == nullptr) {
    if (snd_pcm_open(&pcm_, kDevice, SND_PCM_STREAM_PLAYBACK, 0) != 0) {
      pcm_ = nullptr;
      return false;
    }
    // Samples are 16-bit little-endian and interleaved; the 1 lets ALSA resample.
    if (snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                           clip.channels, clip.sampleRate, 1, kLatencyMicroseconds) != 0) {
      CloseDevice();
      return false;
    }
    pcmRate_ = clip.sampleRate;
    pcmChannels_ = clip.channels;
  }
  // A device left running or in error by the previous clip is reset to the prepared state before
  // writing.
  if (snd_pcm_state(pcm_) != SND_PCM_STATE_PREPARED) {
    snd_pcm_drop(pcm_);
    if (snd_pcm_prepare(pcm_) != 0) return false;
  }
  return true;
}

bool AlsaOutput::Play(const PcmClip& clip, uint64_t generation) {
  if (!Prepare(clip)) return false;
  const std::size_t frames = clip.Frames();
  std::size_t done = 0;
  while (done < frames) {
    if (Cancelled(generation)) {
      snd_pcm_drop(pcm_);
      // A cancel counts as played, so the device stays open; the result is not reported, since the
      // generation has changed.
      return true;
    }
    const snd_pcm_uframes_t piece = std::min<std::size_t>(kPieceFrames, frames - done);
    snd_pcm_sframes_t written =
        snd_pcm_writei(pcm_, clip.samples.data() + done * clip.channels, piece);
    // snd_pcm_recover handles underruns and suspends and returns 0 on success, so that round adds
    // nothing and the same piece is written again.
    if (written < 0) written = snd_pcm_recover(pcm_, static_cast<int>(written), 1);
    if (written < 0) return false;
    done += static_cast<std::size_t>(written);
  }
  // Waits until the device has played what it holds, still listening for
  // a stop.
  for (;;) {
    if (Cancelled(generation)) {
      snd_pcm_drop(pcm_);
      return true;
    }
    snd_pcm_sframes_t delay = 0;
    // An error or a delay of zero or less means the buffer has drained; otherwise it polls every
    // 10 ms.
    if (snd_pcm_delay(pcm_, &delay) != 0 || delay <= 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace rure::sound
