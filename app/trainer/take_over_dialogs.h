// The take-over command with its dialogs: what the main window's
// "Trainieren" button, the tabbed layout's button and the popup item run.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "app/trainer/take_over_flow.h"

namespace rure::trainer {

class TakeOverDialogs {
 public:
  // `collectionFolder` empty: no trainer is installed.
  explicit TakeOverDialogs(std::string collectionFolder) : command_(std::move(collectionFolder)) {}

  // `rootIcon` from RootIcon(); `sounds` gives the recording numbers of the
  // card's language-2 text (none when unset).
  void Run(const TakeOverSource& source, int rootIcon, const std::function<void()>& focusSearch,
           const SoundNumberFinder& sounds);

  const TakeOverCommand& Command() const { return command_; }

 private:
  TakeOverCommand command_;
};

}  // namespace rure::trainer
