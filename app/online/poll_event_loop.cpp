/*
 * Implements the event loop. Each pass polls every watched socket, with a timeout set by the
 * earliest timer, then calls the handler of each descriptor that reported events, and finally runs
 * every timer whose due time has passed. Watches are kept in a map keyed by descriptor and timers
 * in a map keyed by timer number. Timers fire once and are removed before their handler runs. All
 * times come from the steady clock, so changes to the wall clock do not shift timers.
 */
#include "app/online/poll_event_loop.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace rure::online {
namespace {

// Milliseconds on the monotonic clock; only differences between two readings mean anything.
long long NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void PollEventLoop::WatchSocket(int fd, int interest, SocketHandler handler) {
  // kNone removes the watch; any other interest replaces an earlier handler for the same
  // descriptor.
  if (interest == kNone) {
    sockets_.erase(fd);
  } else {
    sockets_[fd] = {interest, std::move(handler)};
  }
}

int PollEventLoop::StartTimer(int milliseconds, TimerHandler handler) {
  // Numbers increase from 1 with each call, so a number from a stopped timer does not match a
  // later one.
  const int timer = nextTimer_++;
  // A negative delay counts as zero, which makes the timer due on the next pass.
  timers_[timer] = {NowMilliseconds() + (milliseconds > 0 ? milliseconds : 0), std::move(handler)};
  return timer;
}

void PollEventLoop::StopTimer(int timer) { timers_.erase(timer); }

bool PollEventLoop::RunUntil(const std::function<bool()>& finished) {
  while (!finished()) {
    // With nothing to wait for, poll would block forever with a timeout of -1, so the loop stops
    // and reports false.
    if (sockets_.empty() && timers_.empty()) return false;
    long long wait = -1;
    for (const auto& [number, timer] : timers_) {
      const long long left = timer.due - NowMilliseconds();
      // With no timers, wait stays -1, meaning block. Otherwise it is the smallest time left,
      // clamped at 0 for overdue timers: timers due in 250 ms and -5 ms give 0.
      if (wait < 0 || left < wait) wait = left < 0 ? 0 : left;
    }
    std::vector<pollfd> polled;
    for (const auto& [fd, watch] : sockets_) {
      short events = 0;
      if (watch.interest & kRead) events |= POLLIN;
      if (watch.interest & kWrite) events |= POLLOUT;
      polled.push_back({fd, events, 0});
    }
    // The wait is capped at 1000000 ms so the narrowing to int cannot overflow; after a capped
    // wait the loop simply polls again.
    const int ready = poll(polled.data(), polled.size(), wait > 1000000 ? 1000000 : static_cast<int>(wait));
    // After EINTR every revents is 0, so the pass skips the sockets and goes on to the timers.
    if (ready < 0 && errno != EINTR) return false;
    // Handlers may change the watches and timers: each is looked up afresh
    // and copied before it runs.
    for (const pollfd& p : polled) {
      if (p.revents == 0) continue;
      auto watch = sockets_.find(p.fd);
      if (watch == sockets_.end()) continue;
      const SocketHandler handler = watch->second.handler;
      // Error, hang-up and invalid-descriptor events are reported as both readable and writable,
      // so the handler's next operation meets the failure.
      const bool failed = (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
      handler(p.fd, (p.revents & POLLIN) || failed, (p.revents & POLLOUT) || failed);
    }
    const long long now = NowMilliseconds();
    // Due timers are collected first because handlers may add or erase timers while the map is
    // being walked.
    std::vector<int> due;
    for (const auto& [number, timer] : timers_) {
      if (timer.due <= now) due.push_back(number);
    }
    for (int number : due) {
      auto timer = timers_.find(number);
      if (timer == timers_.end()) continue;
      // The handler is moved out and its entry erased before the call, so a handler may stop or
      // start timers safely. A timer it starts is not in due and runs on a later pass.
      const TimerHandler handler = std::move(timer->second.handler);
      timers_.erase(timer);
      handler();
    }
  }
  // Reached only when finished held.
  return true;
}

}  // namespace rure::online
