// One running instance per set of settings. The first start claims a local
// socket and listens on it; a later start finds it, asks the first instance
// to restore and raise its main window, and ends.
//
// The socket lives in Linux's abstract socket namespace, so the name is
// claimed atomically by exactly one process and disappears with it (no stale
// files after a crash). Only processes of the same user are served.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rure::shell {

// The name for the settings the program uses: the user and the registry file
// (two programs with different settings files may run side by side).
std::string DefaultInstanceName();

class SingleInstance {
 public:
  // Claims `name`, or asks the instance holding it to restore its window.
  explicit SingleInstance(std::string_view name = DefaultInstanceName());
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when another instance holds the name and has been asked to come to
  // the front: this start should then end. True otherwise, also when no
  // socket could be made at all (the program then runs unguarded rather than
  // not at all).
  bool IsFirst() const { return !secondStart_; }

  // Readable when a later start is waiting; -1 when this instance does not
  // listen. An event loop watches it and then calls ServeRequests.
  int RequestDescriptor() const { return listener_; }

  // Answers every waiting start, calling `restoreAndRaise` once for each
  // request to restore. Never blocks on a socket that has nothing waiting.
  void ServeRequests(const std::function<void()>& restoreAndRaise);

 private:
  int listener_ = -1;
  bool secondStart_ = false;
};

}  // namespace rure::shell
