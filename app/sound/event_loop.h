// A small event loop for the player outside the window program (the
// terminal's --speak, tests): tasks posted from any thread and one-shot
// timers run on the thread that calls Run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "app/sound/sound_player.h"

namespace rure::sound {

class EventLoop {
 public:
  using Clock = std::chrono::steady_clock;

  void Post(std::function<void()> task);
  void StartTimer(int milliseconds, std::function<void()> task);

  // Runs tasks and due timers until `done` holds after one of them, or
  // until `limit` has passed; returns whether `done` held.
  bool RunUntil(const std::function<bool()>& done, Clock::duration limit);

  // A host for the player that posts to this loop.
  PlayerHost Host();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::multimap<Clock::time_point, std::function<void()>> timers_;
};

}  // namespace rure::sound
