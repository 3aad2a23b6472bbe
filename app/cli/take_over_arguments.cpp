/*
 * Parses the command line of --take-over into TakeOverArguments. Every option is a name followed
 * by its value. Word, collection and lesson are required; the side, row and section options are
 * optional. Parsing stops at the first error, except that --help anywhere wins over everything
 * else.
 */
#include "app/cli/take_over_arguments.h"

#include <cstdlib>

#include "app/cli/lookup_arguments.h"

namespace rure::cli {

const char* const kTakeOverUsage =
    "\n"
    "Handing an entry to a vocabulary collection:\n"
    "  rureredaded --take-over WORD --collection NAME --lesson N [--side 1|2]\n"
    "                               [--row K] [--section NAME]\n"
    "      looks WORD up and writes result row K (default 1) as a card into lesson N\n"
    "      of collection NAME (see rure-collection list and lessons). Prints the\n"
    "      card's texts; exit status 0 when written, 1 when the take-over refused\n"
    "      (its message is printed), 2 for wrong arguments or no dictionary.\n";

namespace {

// Sets value only on success: strtol must use the whole text, and the number must lie within [low,
// high].
bool ParseNumber(const std::string& text, int low, int high, int& value) {
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || number < low || number > high) return false;
  value = static_cast<int>(number);
  return true;
}

}  // namespace

bool WantsTakeOver(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--take-over") return true;
  }
  return false;
}

TakeOverArguments ParseTakeOverArguments(const std::vector<std::string>& args) {
  TakeOverArguments parsed;
  // Stores the message and returns a copy of parsed, so each failure is a single return.
  auto fail = [&parsed](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  // --help is looked for first, so it wins even when other arguments are wrong.
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      parsed.help = true;
      return parsed;
    }
  }
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A trailing option without its value, or a lone word, is refused here.
    if (i + 1 >= args.size()) return fail(arg + " needs a value");
    const std::string& value = args[++i];
    if (arg == "--take-over") {
      if (!IsValidUtf8(value)) return fail("the word is not valid UTF-8");
      parsed.word = value;
    } else if (arg == "--collection") {
      parsed.collection = value;
    } else if (arg == "--lesson") {
      // Only 1 to 200 are accepted, so a lesson still 0 after the loop means the option never set
      // it.
      if (!ParseNumber(value, 1, 200, parsed.lesson)) return fail("--lesson takes 1 to 200");
    } else if (arg == "--side") {
      int side = 0;
      if (!ParseNumber(value, 1, 2, side)) return fail("--side takes 1 or 2");
      parsed.side = side;
    } else if (arg == "--row") {
      if (!ParseNumber(value, 1, 1000000, parsed.row)) return fail("--row takes a number from 1");
    } else if (arg == "--section") {
      if (!IsValidUtf8(value)) return fail("the section is not valid UTF-8");
      parsed.section = value;
    } else {
      return fail("unknown option " + arg);
    }
  }
  // The required options are checked after the loop, so they may come in any order.
  if (parsed.word.empty()) return fail("--take-over needs a word");
  if (parsed.collection.empty()) return fail("--collection is missing");
  if (parsed.lesson == 0) return fail("--lesson is missing");
  return parsed;
}

}  // namespace rure::cli
