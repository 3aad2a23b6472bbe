// Playback of a sound list: the recordings are sought in their sound table
// one after another and played back to back. A recording that cannot be
// found is skipped; one whose output fails is skipped after a retry delay;
// a new list interrupts the one playing.
//
// The player lives on one thread (the user interface's): the output's
// reports and the retry timer reach it through the host's `post` and
// `startTimer`, which run their task on that thread later.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/sound/sound_numbers.h"
#include "app/sound/sound_output.h"
#include "app/sound/wave_decoding.h"

namespace orrery {
class TOrreryTable;
}

namespace rure::sound {

inline constexpr int kRetryDelayMilliseconds = 250;

struct PlayerHost {
  std::function<void(std::function<void()> task)> post;
  std::function<void(int milliseconds, std::function<void()> task)> startTimer;
  std::function<void(bool waiting)> waitCursor;  // optional
  // Optional: told of each item as its output starts.
  std::function<void(int32_t number, const std::string& liveText)> itemStarted;
};

// One entry of a play list: a recording number of the table, or (number 0)
// a text spoken on the spot.
struct PlayItem {
  int32_t number = 0;
  std::string liveText;  // Windows-1252
};

// Speaks a text of the dictionary's language; an empty clip when it cannot.
using LiveSpeech = std::function<PcmClip(const std::string& ansiText)>;

class SoundPlayer {
 public:
  SoundPlayer(SoundOutput& output, PlayerHost host);
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Stops what plays, then plays the positive numbers among the first
  // maxCount entries of `list`, in their order, from `table`. False when
  // nothing started: no output device, no positive first entry, none of the
  // numbers in the table, or a table that is not open.
  bool PlaySoundList(orrery::TOrreryTable* table, const SoundList& list, int maxCount);

  // The same for a play list that may hold texts to speak with `live`.
  bool PlayItems(orrery::TOrreryTable* table, std::vector<PlayItem> items, LiveSpeech live);

  // Ends the sequence and the output at once.
  void Stop();

  bool Playing() const { return currentIndex_ > 0; }
  int CurrentIndex() const { return currentIndex_; }  // 1-based; 0 when idle
  int Count() const { return static_cast<int>(items_.size()); }
  bool ErrorPending() const { return errorPending_; }
  // The number of the item playing (0 for a spoken text or when idle).
  int32_t CurrentNumber() const;

 private:
  // Loads item `index` (1-based) into a clip; false when it is not found or
  // does not decode.
  bool Load(int index, PcmClip& clip);
  // From `index` on, starts the first item that loads; the sequence ends
  // (index 0) when none does.
  bool StartFrom(int index);
  void OutputStopped(uint64_t clip);
  void OutputFailed(uint64_t clip);
  void OutputClosed();
  void RetryTimerFired(uint64_t sequence);

  SoundOutput& output_;
  PlayerHost host_;
  std::shared_ptr<SoundPlayer*> self_;  // posted tasks hold it weakly
  orrery::TOrreryTable* table_ = nullptr;
  std::vector<PlayItem> items_;
  LiveSpeech live_;
  int currentIndex_ = 0;
  bool errorPending_ = false;
  uint64_t clipNumber_ = 0;  // of the clip started last
  uint64_t sequence_ = 0;    // grows with every list played or stopped
};

}  // namespace rure::sound
