/*
 * Implements the online event-loop interface on top of Qt. Each watched descriptor gets at most
 * one read notifier and one write notifier, both sharing a single handler. Each timer is a
 * single-shot QTimer keyed by an increasing number. The notifier and timer lambdas look their
 * entry up again in the maps before acting, so a watch or timer that has already ended does
 * nothing. Objects are retired through Drop, which disables or stops them and defers their
 * deletion, because removal can happen inside their own signal.
 */
#include "app/toolkit/qt_event_loop.h"

namespace rure::toolkit {

TQtEventLoop::~TQtEventLoop() {
  // The destructor deletes the objects directly instead of using Drop. Deleting them disconnects
  // the lambdas that capture this, so none can run after the loop is gone.
  for (auto& [fd, watch] : sockets_) {
    delete watch.read;
    delete watch.write;
  }
  for (auto& [number, timer] : timers_) delete timer.timer;
}

void TQtEventLoop::Drop(QObject* object) {
  if (!object) return;
  if (auto* notifier = qobject_cast<QSocketNotifier*>(object)) notifier->setEnabled(false);
  if (auto* timer = qobject_cast<QTimer*>(object)) timer->stop();
  object->deleteLater();
}

QSocketNotifier* TQtEventLoop::Notifier(int fd, QSocketNotifier::Type type) {
  auto* notifier = new QSocketNotifier(fd, type);
  const bool readable = type == QSocketNotifier::Read;
  QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                   [this, fd, readable] { OnSocket(fd, readable); });
  return notifier;
}

void TQtEventLoop::OnSocket(int fd, bool readable) {
  auto watch = sockets_.find(fd);
  if (watch == sockets_.end()) return;
  // A copy: the handler may change or end this very watch.
  const SocketHandler handler = watch->second.handler;
  // A read notifier reports readable only, and a write notifier reports writable only. The handler
  // never receives both flags in one call.
  handler(fd, readable, !readable);
}

void TQtEventLoop::WatchSocket(int fd, int interest, SocketHandler handler) {
  auto found = sockets_.find(fd);
  if (interest == kNone) {
    if (found != sockets_.end()) {
      Drop(found->second.read);
      Drop(found->second.write);
      sockets_.erase(found);
    }
    return;
  }
  // operator[] creates the entry on the first watch. A later call keeps the notifiers that already
  // exist and only adds or drops the side whose interest changed. For example, going from read to
  // read|write adds a write notifier and leaves the read one in place.
  Watch& watch = sockets_[fd];
  watch.handler = std::move(handler);
  if ((interest & kRead) && !watch.read) watch.read = Notifier(fd, QSocketNotifier::Read);
  if (!(interest & kRead) && watch.read) {
    Drop(watch.read);
    watch.read = nullptr;
  }
  if ((interest & kWrite) && !watch.write) watch.write = Notifier(fd, QSocketNotifier::Write);
  if (!(interest & kWrite) && watch.write) {
    Drop(watch.write);
    watch.write = nullptr;
  }
}

int TQtEventLoop::StartTimer(int milliseconds, TimerHandler handler) {
  const int number = nextTimer_++;
  auto* timer = new QTimer;
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer, &QTimer::timeout, timer, [this, number] {
    auto found = timers_.find(number);
    if (found == timers_.end()) return;
    // The entry is removed before the handler runs. This lets the handler start a new timer, and a
    // StopTimer on this number then finds nothing.
    const TimerHandler run = std::move(found->second.handler);
    Drop(found->second.timer);
    timers_.erase(found);
    run();
  });
  timers_[number] = {timer, std::move(handler)};
  // A negative delay is treated as zero.
  timer->start(milliseconds > 0 ? milliseconds : 0);
  return number;
}

void TQtEventLoop::StopTimer(int timer) {
  auto found = timers_.find(timer);
  // Unknown numbers and timers that have already fired are ignored.
  if (found == timers_.end()) return;
  Drop(found->second.timer);
  timers_.erase(found);
}

}  // namespace rure::toolkit
