#include "app/toolkit/hot_key.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "app/desktop/x_hotkey_connection.h"

namespace rure::toolkit {
namespace {

// Every hotkey of the program, and the one watcher of the X connection that
// hands each press to the hotkeys holding that combination.
std::vector<THotKey*>& AllHotKeys() {
  static std::vector<THotKey*> all;
  return all;
}

class PressWatcher : public QObject {
 public:
  explicit PressWatcher(desktop::XHotkeyConnection& connection)
      : QObject(QCoreApplication::instance()),
        connection_(connection),
        notifier_(connection.Descriptor(), QSocketNotifier::Read, this) {
    connect(&notifier_, &QSocketNotifier::activated, this, &PressWatcher::Deliver);
  }

  // Xlib may already have read events into its queue while grabbing; the
  // socket then stays quiet, so the queue is looked at once more.
  void DeliverSoon() {
    QTimer::singleShot(0, this, &PressWatcher::Deliver);
  }

  void Deliver() {
    for (int32_t code : connection_.TakePresses()) {
      // A handler may destroy hotkeys or open a dialog; each is checked
      // again before it is told.
      std::vector<QPointer<THotKey>> targets;
      for (THotKey* hotKey : AllHotKeys()) {
        if (hotKey->Registered() && hotKey->HotKey() == code) targets.emplace_back(hotKey);
      }
      for (const QPointer<THotKey>& hotKey : targets) {
        if (hotKey && hotKey->Registered() && hotKey->HotKey() == code) {
          emit hotKey->KeyDown(code);
        }
      }
    }
  }

 private:
  desktop::XHotkeyConnection& connection_;
  QSocketNotifier notifier_;
};

PressWatcher* Watcher() {
  static QPointer<PressWatcher> watcher;
  if (!watcher && QCoreApplication::instance() != nullptr) {
    if (desktop::XHotkeyConnection* connection = desktop::XHotkeyConnection::Shared()) {
      watcher = new PressWatcher(*connection);
    }
  }
  return watcher;
}

}  // namespace

THotKey::THotKey(QObject* parent) : QObject(parent) { AllHotKeys().push_back(this); }

THotKey::~THotKey() {
  Unregister();
  auto& all = AllHotKeys();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

bool THotKey::Available() { return desktop::XHotkeyConnection::Shared() != nullptr; }

void THotKey::SetHotKey(int32_t code) {
  if (code == hotKey_) return;
  Unregister();
  hotKey_ = code;
  if (active_) Register();
}

void THotKey::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (active_) {
    Register();
  } else {
    Unregister();
  }
}

void THotKey::Register() {
  if (registered_ || hotKey_ == 0) return;
  PressWatcher* watcher = Watcher();
  if (watcher == nullptr) return;
  registered_ = desktop::XHotkeyConnection::Shared()->Grab(hotKey_);
  watcher->DeliverSoon();
}

void THotKey::Unregister() {
  if (!registered_) return;
  registered_ = false;
  if (desktop::XHotkeyConnection* connection = desktop::XHotkeyConnection::Shared()) {
    connection->Release(hotKey_);
  }
}

}  // namespace rure::toolkit
