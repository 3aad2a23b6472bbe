// An output that plays into memory instead of a sound card: the clips it is
// given are kept one after another, each reported as played at once, and
// can be written as one 16-bit PCM WAVE file (the terminal's --audio-out).
#pragma once

#include <string>
#include <vector>

#include "app/sound/sound_output.h"

namespace rure::sound {

class WaveFileOutput : public SoundOutput {
 public:
  bool DeviceAvailable() override { return true; }
  void SetEvents(OutputEvents events) override { events_ = std::move(events); }
  // Appends the clip, converted to the first clip's rate. A clip with
  // another channel count is refused (and so skipped by the player).
  bool Start(const PcmClip& clip, uint64_t clipNumber) override;
  void Stop() override {}

  const PcmClip& Recorded() const { return recorded_; }
  // Forgets what was played.
  void Clear() { recorded_ = PcmClip(); }
  // Writes what was played; an empty text on success, else the problem.
  std::string WriteFile(const std::string& path) const;

 private:
  OutputEvents events_;
  PcmClip recorded_;
};

}  // namespace rure::sound
