// One running instance per set of settings. The first start claims a local
// socket and listens on it; a later start finds it, asks the first instance
// to restore and raise its main window (or to capture the selection of the
// window in front, as its hotkeys do), and ends.
//
// The socket lives in Linux's abstract socket namespace, so the name is
// claimed atomically by exactly one process and disappears with it (no stale
// files after a crash). Only processes of the same user are served.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rure::shell {

// What a later start asks the running instance to do.
enum class InstanceRequest {
  kRestore,   // restore and raise the main window
  kCapture1,  // copy the selection of the window in front, look it up in language 1
  kCapture2,  // the same in language 2
};

// The name for the settings the program uses: the user and the registry file
// (two programs with different settings files may run side by side).
std::string DefaultInstanceName();

class SingleInstance {
 public:
  // Claims `name`, or asks the instance holding it to do `request`.
  explicit SingleInstance(std::string_view name = DefaultInstanceName(),
                          InstanceRequest request = InstanceRequest::kRestore);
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

  // Answers every waiting start, calling `serve` once for each request.
  // Never blocks on a socket that has nothing waiting.
  void ServeRequests(const std::function<void(InstanceRequest)>& serve);

 private:
  int listener_ = -1;
  bool secondStart_ = false;
};

}  // namespace rure::shell
