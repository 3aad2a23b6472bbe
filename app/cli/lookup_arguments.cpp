/*
 * Parses the terminal lookup's arguments into `LookupArguments` and decides whether a command line
 * belongs to the terminal at all. Parsing first scans for `--help`. It then walks left to right:
 * every option except `--auto` and `--list` takes the next argument as its value, whatever it
 * looks like. The first problem ends the walk with a result that carries only the error text.
 * Values are checked as UTF-8 before use, and numbers go through `NumberWithin`. Rules that span
 * options are checked after the walk: exactly one mode, `--list` alone, and `--filter`/`--auto`
 * only with `--lookup`.
 */
#include "app/cli/lookup_arguments.h"

#include <charconv>
#include <cstdint>

#include "app/lookup/word_types.h"

namespace rure::cli {

const char* const kLookupUsage =
    "Usage:\n"
    "  rureredaded --lookup WORD [--side 1|2] [--section NAME] [--filter N] [--auto]\n"
    "      Looks WORD up in an installed dictionary as the main window does on Enter\n"
    "      (with --auto: as its lookup while typing) and prints each result row,\n"
    "      headword|translations|word type, then the hit-count line.\n"
    "  rureredaded --reverse HEADWORD [--side 1|2] [--section NAME]\n"
    "      Prints the reverse search of HEADWORD (written as the first column of a\n"
    "      result row shows it): translation|back-translations.\n"
    "  rureredaded --list\n"
    "      Prints the installed dictionaries, one a line: section|language 1|language 2.\n"
    "  rureredaded --fetch-info [--force]\n"
    "      Fetches the info picture from the maker's FTP server (--fetch-info --help).\n"
    "  rureredaded --help\n"
    "Options:\n"
    "  --side 1|2      the language typed in: 1 the first language (German), 2 the\n"
    "                  other; default: the saved search side\n"
    "  --section NAME  the dictionary's section (Englisch, Franzoesisch, Italienisch,\n"
    "                  Spanisch, Schwedisch, Niederlaendisch, Latein); default: the\n"
    "                  one used last, else the first installed\n"
    "  --filter N      only entries of word type N (1 Verb ... 11 Redewendung)\n"
    "On a terminal, the dictionary and side used are named on standard error.\n"
    "Text is read and written in UTF-8. Exit status: 0 rows found, 1 nothing found,\n"
    "2 wrong arguments or no usable dictionary.\n";

namespace {

// The mode stays `kHelp`, so callers must test `error` before `mode`, as `RunCommandLineLookup`
// does.
LookupArguments Fail(std::string message) {
  LookupArguments result;
  result.error = std::move(message);
  return result;
}

// A whole decimal number within [low, high], or nothing.
std::optional<int> NumberWithin(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // `stop != end` rejects trailing text such as `1x`. `-1` parses, since `from_chars` accepts a
  // minus sign, and is then rejected by the range check.
  if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    // Bytes are read as `unsigned` so that values from 0x80 up compare as numbers.
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07u;
    } else {
      return false;
    }
    // A sequence that runs past the end of the text is invalid.
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0u) != 0x80u) return false;
      // Each continuation byte adds six bits. The euro sign `E2 82 AC` gives 0x2, then 0x82, then
      // 0x20AC.
      code = (code << 6) | (next & 0x3Fu);
    }
    // A code below the smallest value for its length is an overlong form: `E0 80 AF` yields 0x2F,
    // below 0x800, and is refused.
    const uint32_t smallest = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
    // `F4 90 80 80` yields 0x110000 and is refused; the range D800 to DFFF covers surrogates such
    // as `ED A0 80`.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

LookupArguments ParseLookupArguments(const std::vector<std::string>& args) {
  // No arguments ask for the usage, with an empty error.
  if (args.empty()) return LookupArguments{};
  for (const std::string& arg : args) {
    // This scan runs before the walk, so `--help` wins even after an unknown argument.
    if (arg == "--help" || arg == "-h") return LookupArguments{};
  }
  LookupArguments result;
  bool modeGiven = false;
  bool filterGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--auto") {
      result.automatic = true;
      continue;
    }
    if (arg == "--list") {
      if (modeGiven) return Fail("give one --lookup, --reverse or --list");
      modeGiven = true;
      result.mode = LookupMode::kList;
      continue;
    }
    if (arg != "--lookup" && arg != "--reverse" && arg != "--side" && arg != "--section" &&
        arg != "--filter") {
      return Fail("unknown argument '" + arg + "'");
    }
    if (!hasValue) return Fail(arg + " needs a value");
    // The value is consumed even if it begins with `--`, so `--reverse --side` searches for the
    // word `--side`.
    const std::string& value = args[++i];
    if (!IsValidUtf8(value)) {
      // Cut at the first bad byte, the text would be looked up shortened.
      return Fail("the value of " + arg + " is not valid UTF-8 text");
    }
    if (arg == "--lookup" || arg == "--reverse") {
      if (modeGiven) return Fail("give one --lookup, --reverse or --list");
      modeGiven = true;
      result.mode = arg == "--lookup" ? LookupMode::kLookup : LookupMode::kReverse;
      result.word = value;
    } else if (arg == "--side") {
      result.side = NumberWithin(value, 1, 2);
      if (!result.side) return Fail("--side takes 1 or 2, not '" + value + "'");
    } else if (arg == "--section") {
      result.section = value;
    } else {
      const std::optional<int> filter = NumberWithin(value, 0, dictionary::kWordTypeCount - 1);
      if (!filter) return Fail("--filter takes a word type from 0 to 11, not '" + value + "'");
      result.filter = *filter;
      filterGiven = true;
    }
  }
  if (!modeGiven) return Fail("nothing to look up: give --lookup WORD or --reverse HEADWORD");
  // `side` and `section` are optional, but `filter` defaults to 0, so `filterGiven` is needed to
  // notice `--filter 0`.
  if (result.mode == LookupMode::kList &&
      (result.side || result.section || filterGiven || result.automatic)) {
    return Fail("--list takes no other options");
  }
  if (result.mode == LookupMode::kReverse && (filterGiven || result.automatic)) {
    return Fail("--filter and --auto apply to --lookup only");
  }
  return result;
}

bool WantsCommandLineLookup(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    // `rfind(..., 0) == 0` is a prefix test; a single dash counts only as exactly `-h`, so
    // `-service` goes to the window.
    if (arg == "-h" || arg.rfind("--", 0) == 0) return true;
  }
  return false;
}

}  // namespace rure::cli
