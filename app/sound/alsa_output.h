// The sound card: 16-bit PCM through ALSA's "default" device, written by a
// worker thread in small pieces so that a stop takes effect at once and the
// caller never waits for the device. The device stays open while clips of
// one format follow each other, so a sequence plays without gaps, and is
// closed after a second without clips.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// ALSA's PCM handle (snd_pcm_t).
struct _snd_pcm;

#include "app/sound/sound_output.h"

namespace rure::sound {

class AlsaOutput : public SoundOutput {
 public:
  AlsaOutput();
  ~AlsaOutput() override;
  AlsaOutput(const AlsaOutput&) = delete;
  AlsaOutput& operator=(const AlsaOutput&) = delete;

  // True when the default device opens for playback (checked once).
  bool DeviceAvailable() override;
  void SetEvents(OutputEvents events) override;
  bool Start(const PcmClip& clip, uint64_t clipNumber) override;
  void Stop() override;

 private:
  void Run();
  // Plays the clip; false when the device failed.
  bool Play(const PcmClip& clip, uint64_t generation);
  // Opens the device for the clip's format unless it is open for it.
  bool Prepare(const PcmClip& clip);
  void CloseDevice();
  bool Cancelled(uint64_t generation);

  std::mutex mutex_;
  std::condition_variable wake_;
  OutputEvents events_;
  std::unique_ptr<PcmClip> pending_;
  uint64_t pendingNumber_ = 0;
  uint64_t generation_ = 0;  // grows with every Start and Stop
  bool quit_ = false;
  int available_ = -1;       // -1 not checked yet
  // Used by the worker thread alone.
  _snd_pcm* pcm_ = nullptr;
  int pcmRate_ = 0;
  int pcmChannels_ = 0;
  std::thread worker_;
};

}  // namespace rure::sound
