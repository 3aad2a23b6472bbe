#include "app/sound/sound_player.h"

#include <algorithm>
#include <exception>

#include "app/sound/sound_table.h"

namespace rure::sound {

SoundPlayer::SoundPlayer(SoundOutput& output, PlayerHost host)
    : output_(output), host_(std::move(host)), self_(std::make_shared<SoundPlayer*>(this)) {
  std::weak_ptr<SoundPlayer*> weak = self_;
  auto onThread = [this, weak](void (SoundPlayer::*handler)(uint64_t)) {
    return [this, weak, handler](uint64_t clip) {
      // Called on the output's thread: the handler runs on the player's.
      host_.post([weak, handler, clip] {
        if (auto self = weak.lock()) ((**self).*handler)(clip);
      });
    };
  };
  output_.SetEvents({onThread(&SoundPlayer::OutputStopped), onThread(&SoundPlayer::OutputFailed)});
}

SoundPlayer::~SoundPlayer() {
  output_.SetEvents({});
  output_.Stop();
}

int32_t SoundPlayer::CurrentNumber() const {
  return currentIndex_ > 0 ? items_[currentIndex_ - 1].number : 0;
}

bool SoundPlayer::PlaySoundList(orrery::TOrreryTable* table, const SoundList& list, int maxCount) {
  std::vector<PlayItem> items;
  // Only a list whose first entry holds a number plays; the positive
  // entries then move to the front in their order.
  if (list[0] > 0) {
    const int count = std::clamp(maxCount, 0, kSoundListSize);
    for (int i = 0; i < count; ++i) {
      if (list[i] > 0) items.push_back({list[i], {}});
    }
  }
  return PlayItems(table, std::move(items), {});
}

bool SoundPlayer::PlayItems(orrery::TOrreryTable* table, std::vector<PlayItem> items,
                            LiveSpeech live) {
  if (host_.waitCursor) host_.waitCursor(true);
  Stop();
  table_ = table;
  items_ = std::move(items);
  live_ = std::move(live);
  bool started = false;
  if (output_.DeviceAvailable() && !items_.empty()) started = StartFrom(1);
  if (host_.waitCursor) host_.waitCursor(false);
  return started;
}

void SoundPlayer::Stop() {
  output_.Stop();
  currentIndex_ = 0;
  // A retry delay of the sequence stopped runs out without effect.
  errorPending_ = false;
  ++sequence_;
}

bool SoundPlayer::Load(int index, PcmClip& clip) {
  const PlayItem& item = items_[index - 1];
  if (item.number <= 0) {
    if (!live_ || item.liveText.empty()) return false;
    clip = live_(item.liveText);
    return !clip.samples.empty();
  }
  if (table_ == nullptr || !SeekRecording(*table_, item.number)) return false;
  DecodedWave wave = DecodeWave(CurrentRecording(*table_));
  if (!wave.error.empty() || wave.clip.samples.empty()) return false;
  clip = std::move(wave.clip);
  return true;
}

bool SoundPlayer::StartFrom(int index) {
  for (currentIndex_ = index; currentIndex_ <= Count(); ++currentIndex_) {
    PcmClip clip;
    if (!Load(currentIndex_, clip)) continue;
    ++clipNumber_;
    bool started = false;
    try {
      started = output_.Start(clip, clipNumber_);
    } catch (const std::exception&) {
    }
    if (started && host_.itemStarted) {
      const PlayItem& item = items_[currentIndex_ - 1];
      host_.itemStarted(item.number, item.liveText);
    }
    // An output that refuses the clip fails like one that breaks off.
    if (!started) OutputFailed(clipNumber_);
    return true;
  }
  currentIndex_ = 0;
  return false;
}

void SoundPlayer::OutputStopped(uint64_t clip) {
  if (clip != clipNumber_ || currentIndex_ == 0) return;
  // The recording has played to its end: the output closes, and its
  // closing moves the sequence on.
  OutputClosed();
}

void SoundPlayer::OutputClosed() {
  if (currentIndex_ > 0 && !errorPending_) StartFrom(currentIndex_ + 1);
}

void SoundPlayer::OutputFailed(uint64_t clip) {
  if (clip != clipNumber_ || currentIndex_ == 0) return;
  errorPending_ = true;
  output_.Stop();
  const uint64_t sequence = sequence_;
  std::weak_ptr<SoundPlayer*> weak = self_;
  host_.startTimer(kRetryDelayMilliseconds, [weak, sequence] {
    if (auto self = weak.lock()) (**self).RetryTimerFired(sequence);
  });
}

void SoundPlayer::RetryTimerFired(uint64_t sequence) {
  if (sequence != sequence_) return;
  errorPending_ = false;
  OutputClosed();
}

}  // namespace rure::sound
