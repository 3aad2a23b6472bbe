/*
 * Runs posted tasks and one-shot timers on the thread that calls RunUntil. Post and StartTimer
 * queue under the mutex and wake the waiting loop, and Host hands both to the player. Tasks run in
 * posting order; timers run by deadline, those with equal deadlines in the order they were
 * started.
 */
#include "app/sound/event_loop.h"

namespace rure::sound {

void EventLoop::Post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_all();
}

void EventLoop::StartTimer(int milliseconds, std::function<void()> task) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    timers_.emplace(Clock::now() + std::chrono::milliseconds(milliseconds), std::move(task));
  }
  wake_.notify_all();
}

bool EventLoop::RunUntil(const std::function<bool()>& done, Clock::duration limit) {
  const Clock::time_point end = Clock::now() + limit;
  while (!done()) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      for (;;) {
        // Posted tasks go before due timers, so a steady stream of posts can delay a timer.
        if (!tasks_.empty()) {
          task = std::move(tasks_.front());
          tasks_.pop_front();
          break;
        }
        const Clock::time_point now = Clock::now();
        if (!timers_.empty() && timers_.begin()->first <= now) {
          task = std::move(timers_.begin()->second);
          timers_.erase(timers_.begin());
          break;
        }
        // The limit is checked only when nothing is ready, so work that is ready still runs past
        // it.
        if (now >= end) return false;
        Clock::time_point until = end;
        if (!timers_.empty() && timers_.begin()->first < until) until = timers_.begin()->first;
        // Sleeps until the earliest timer or the limit; an early wakeup only repeats the checks.
        wake_.wait_until(lock, until);
      }
    }
    // The task runs with the lock released, so it may call Post or StartTimer itself.
    task();
  }
  return true;
}

PlayerHost EventLoop::Host() {
  PlayerHost host;
  // The lambdas hold this, so the loop must outlive any player using the host.
  host.post = [this](std::function<void()> task) { Post(std::move(task)); };
  host.startTimer = [this](int milliseconds, std::function<void()> task) {
    StartTimer(milliseconds, std::move(task));
  };
  return host;
}

}  // namespace rure::sound
