// Speaking from the terminal: the program's start-up as far as speech needs
// it (settings, dictionary, sound tables), then the same recordings and
// player as the main window, on the sound card or into a WAVE file.
#pragma once

#include <ostream>

#include "app/cli/speak_arguments.h"

namespace rure::cli {

// Exit statuses besides those of the lookup.
inline constexpr int kSpoken = 0;
inline constexpr int kNothingToSpeak = 1;  // no part of the text has a recording
inline constexpr int kNoSound = 3;         // no sound table for the side, or no output device

// Recording numbers go to out as they start playing, one per line; notices
// and problems go to err. The table engine must be bound.
int RunSpeak(const SpeakArguments& arguments, std::ostream& out, std::ostream& err);

}  // namespace rure::cli
