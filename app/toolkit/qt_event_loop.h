// The event loop of the FTP client component (app/online/event_loop.h) on
// Qt's event loop: socket notifiers and single-shot timers, so that the
// info download runs between the window's events and never blocks them.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <map>
#include <memory>

#include "app/online/event_loop.h"

namespace rure::toolkit {

class TQtEventLoop : public online::EventLoop {
 public:
  TQtEventLoop() = default;
  ~TQtEventLoop() override;
  TQtEventLoop(const TQtEventLoop&) = delete;
  TQtEventLoop& operator=(const TQtEventLoop&) = delete;

  void WatchSocket(int fd, int interest, SocketHandler handler) override;
  int StartTimer(int milliseconds, TimerHandler handler) override;
  void StopTimer(int timer) override;

 private:
  struct Watch {
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
    SocketHandler handler;
  };
  struct Timer {
    QTimer* timer;
    TimerHandler handler;
  };
  QSocketNotifier* Notifier(int fd, QSocketNotifier::Type type);
  void OnSocket(int fd, bool readable);
  // Notifiers and timers may be dropped from inside their own signals.
  static void Drop(QObject* object);

  std::map<int, Watch> sockets_;
  std::map<int, Timer> timers_;
  int nextTimer_ = 1;
};

}  // namespace rure::toolkit
