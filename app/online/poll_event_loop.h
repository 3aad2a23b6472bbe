// The event loop of the terminal modes: poll() over the watched sockets,
// sleeping until the next timer.
#pragma once

#include <functional>
#include <map>

#include "app/online/event_loop.h"

namespace rure::online {

class PollEventLoop : public EventLoop {
 public:
  void WatchSocket(int fd, int interest, SocketHandler handler) override;
  int StartTimer(int milliseconds, TimerHandler handler) override;
  void StopTimer(int timer) override;

  // Runs until `finished` holds (checked after every event), or until there
  // is nothing left to wait for. Returns whether `finished` held.
  bool RunUntil(const std::function<bool()>& finished);

 private:
  struct Watch {
    int interest;
    SocketHandler handler;
  };
  struct Timer {
    long long due;  // milliseconds of the monotonic clock
    TimerHandler handler;
  };
  std::map<int, Watch> sockets_;
  std::map<int, Timer> timers_;
  int nextTimer_ = 1;
};

}  // namespace rure::online
