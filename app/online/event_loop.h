// What the FTP client and the download steps need of an event loop: to be
// told when a socket can be read or written, and single-shot timers. The
// window program implements it on the Qt event loop (app/toolkit), the
// terminal with poll() (poll_event_loop.h), so both run the same steps and
// nothing ever waits inside a step.
#pragma once

#include <functional>

namespace rure::online {

class EventLoop {
 public:
  enum Interest { kNone = 0, kRead = 1, kWrite = 2 };
  using SocketHandler = std::function<void(int fd, bool readable, bool writable)>;
  using TimerHandler = std::function<void()>;

  virtual ~EventLoop() = default;

  // Calls `handler` whenever the socket is ready for the interest (a mask of
  // kRead and kWrite); kNone stops watching it. A new call replaces the
  // socket's interest and handler.
  virtual void WatchSocket(int fd, int interest, SocketHandler handler) = 0;

  // Calls `handler` once after `milliseconds`; returns the timer's number
  // (above 0) for StopTimer. A handler may start and stop timers and
  // watches, its own included.
  virtual int StartTimer(int milliseconds, TimerHandler handler) = 0;
  // Stopping a timer that already ran or was stopped does nothing.
  virtual void StopTimer(int timer) = 0;
};

}  // namespace rure::online
