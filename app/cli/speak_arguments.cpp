/*
 * Turns the arguments of --speak into SpeakArguments and holds the usage text for speaking.
 * WantsSpeech decides whether the program should load the speech library at all, and
 * ParseSpeakArguments then checks every option. The parser returns on the first error or on
 * --help, leaving the rest of the arguments unread.
 */
#include "app/cli/speak_arguments.h"

#include <algorithm>
#include <cstdlib>

namespace rure::cli {

const char* const kSpeakUsage =
    "Speaking:\n"
    "  rureredaded --speak TEXT [--side 1|2] [--section NAME] [--word-type N]\n"
    "                           [--audio-out FILE.wav] [--no-live]\n"
    "      Speaks the words of TEXT as a result line's column shows them (\"to go,\n"
    "      to walk\"): the recordings of the dictionary's sound table one after\n"
    "      another, their numbers printed one a line.\n"
    "  --side 1|2        the language of TEXT: 1 the first language (German),\n"
    "                    2 (default) the other\n"
    "  --word-type N     the entry's word type 0 to 11 (default 0)\n"
    "  --audio-out FILE  writes the 16-bit PCM to a WAVE file instead of the sound card\n"
    "  --no-live         parts without a recording stay silent, whatever the setting\n"
    "                    LiveSpeech says\n"
    "Exit status: 0 spoken, 1 nothing to speak, 2 wrong arguments or no usable\n"
    "dictionary, 3 no sound table for the language or no wave output device.\n";

// Only an exact --speak counts, so a value such as "speak" after --lookup does not.
bool WantsSpeech(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--speak") != args.end();
}

namespace {

// A whole number within [low, high], or nothing.
std::optional<int> Number(const std::string& text, int low, int high) {
  // strtol leaves end at the first unread character: for "two" that is the 't', so the check after
  // it rejects the text; "3" for --side parses but lies outside 1 to 2.
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

SpeakArguments ParseSpeakArguments(const std::vector<std::string>& args) {
  SpeakArguments result;
  bool haveText = false;
  // Options are read in order, so --help wins only if no earlier argument is wrong: {"--speak",
  // "x", "--help"} gives help, but an unknown argument before --help gives an error.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      result.help = true;
      return result;
    }
    if (arg == "--no-live") {
      result.noLive = true;
      continue;
    }
    // Apart from --help and --no-live, each option takes a value; anything else is an unknown
    // argument.
    if (arg != "--speak" && arg != "--side" && arg != "--section" && arg != "--word-type" &&
        arg != "--audio-out") {
      result.error = "unknown argument '" + arg + "'";
      return result;
    }
    if (i + 1 >= args.size()) {
      result.error = arg + " needs a value";
      return result;
    }
    // Advancing i consumes the value, so a value that looks like an option is taken as text.
    const std::string& value = args[++i];
    if (arg == "--speak") {
      result.text = value;
      haveText = true;
    } else if (arg == "--side") {
      const std::optional<int> side = Number(value, 1, 2);
      if (!side) {
        result.error = "--side takes 1 or 2";
        return result;
      }
      result.side = *side;
    } else if (arg == "--word-type") {
      const std::optional<int> type = Number(value, 0, 11);
      if (!type) {
        result.error = "--word-type takes a number from 0 to 11";
        return result;
      }
      result.wordType = *type;
    } else if (arg == "--section") {
      result.section = value;
    } else {
      // The only option left here is --audio-out.
      result.audioOut = value;
    }
  }
  // A repeated --speak keeps the last text; without any --speak the arguments are refused.
  if (!haveText) result.error = "--speak needs the text to speak";
  return result;
}

}  // namespace rure::cli
