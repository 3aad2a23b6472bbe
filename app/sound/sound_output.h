// The wave output the player drives: it plays one clip at a time and
// reports, from whatever thread it runs on, that a clip has played to its
// end or that the output failed. Each clip carries the player's number for
// it, so a report about a clip that was stopped since can be told apart.
#pragma once

#include <cstdint>
#include <functional>

#include "app/sound/wave_decoding.h"

namespace rure::sound {

struct OutputEvents {
  std::function<void(uint64_t clip)> finished;  // the clip has played to its end
  std::function<void(uint64_t clip)> failed;    // the output failed while playing it
};

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;

  // Whether there is a device to play on ("wave output devices" > 0).
  virtual bool DeviceAvailable() = 0;
  // Reports go to these callbacks from now on.
  virtual void SetEvents(OutputEvents events) = 0;
  // Ends what plays and starts the clip; returns at once. False when it
  // cannot even start (no report follows then).
  virtual bool Start(const PcmClip& clip, uint64_t clipNumber) = 0;
  // Ends what plays at once, without a report.
  virtual void Stop() = 0;
};

}  // namespace rure::sound
