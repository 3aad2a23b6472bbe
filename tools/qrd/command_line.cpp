/*
 * Turns the words of a qrd command into checked values: field definitions split at colons,
 * FIELD=VALUE assignments, record numbers and option lists. SplitArgs sorts argv words into flags,
 * value options with their values, and positionals. ArgumentProblem then checks that split against
 * a command's allowed options and positional counts. Problems come back in two ways: as an empty
 * optional, with the message written through an optional out-string by Fail, or as a message
 * string that is empty when all is well. ParseFieldDefinition checks the name and type itself and
 * leaves length and decimals to SetSize, which applies the rules of each type.
 */
#include "tools/qrd/command_line.h"

#include <cctype>
#include <charconv>

#include "platform/ascii_case.h"

namespace qrd {
namespace {

// This is the longest field name accepted. The messages in FieldNameProblem spell out the same 10
// as text, so both must change together.
constexpr size_t kMaxFieldNameLength = 10;

// Splits at every colon and keeps empty pieces, so "A::B" gives "A", "", "B". Text with no colon
// gives one part, so the result is never empty. The views point into text, which must outlive
// them.
std::vector<std::string_view> SplitColons(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t colon = text.find(':', start);
    if (colon == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, colon - start));
    start = colon + 1;
  }
}

std::optional<int> ParseSmallNumber(std::string_view text) {
  // Only 1 to 9 ASCII digits pass, so "-5", "+5" and spaces are refused as not a number. Nine
  // digits are at most 999999999, which always fits an int.
  if (text.empty() || text.size() > 9) return std::nullopt;
  if (text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Checks a field name: letters A to Z, digits and "_", starting with a letter,
// at most 10 characters. Returns an empty string when it is good.
std::string FieldNameProblem(std::string_view name) {
  if (name.empty()) return "the field name is empty";
  if (name.size() > kMaxFieldNameLength) {
    return "field name '" + std::string(name) + "' is longer than 10 characters";
  }
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) {
    return "field name '" + std::string(name) + "' must start with a letter";
  }
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    // The 0x80 test keeps every byte of non-ASCII text out whatever the locale's isalnum says.
    // Lower case passes here and is upper-cased by the caller.
    if (u >= 0x80 || !(std::isalnum(u) || c == '_')) {
      return "field name '" + std::string(name) +
             "' may only hold the letters A to Z, digits and '_'";
    }
  }
  return {};
}

// Writes the message only when error is non-null and always returns false, so a caller can write
// return Fail(...).
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Applies the length and decimals parts for the given type.
bool SetSize(FieldDefinition& definition, const std::vector<std::string_view>& parts, std::string* error) {
  const std::string where = "field " + definition.name + ": ";
  std::optional<int> length;
  std::optional<int> decimals;
  // parts[0] and parts[1] are the name and type. Length and decimals are parsed only when present,
  // so "NAME:C" leaves length empty.
  if (parts.size() > 2) {
    length = ParseSmallNumber(parts[2]);
    if (!length) return Fail(error, where + "length '" + std::string(parts[2]) + "' is not a number");
  }
  if (parts.size() > 3) {
    decimals = ParseSmallNumber(parts[3]);
    if (!decimals) {
      return Fail(error, where + "decimals '" + std::string(parts[3]) + "' is not a number");
    }
  }
  // The part count is checked after parsing, so a bad number in part 2 or 3 is reported before
  // "too many".
  if (parts.size() > 4) return Fail(error, where + "too many ':' parts");

  switch (definition.type) {
    case 'C':
      if (!length) return Fail(error, where + "type C needs a length, as in " + definition.name + ":C:20");
      if (decimals) return Fail(error, where + "type C takes no decimals");
      if (*length < 1 || *length > 32767) {
        return Fail(error, where + "length of type C must be 1 to 32767");
      }
      definition.length = *length;
      return true;
    case 'N':
    case 'F': {
      if (!length) {
        return Fail(error, where + "type " + std::string(1, definition.type) +
                               " needs a length, as in " + definition.name + ":" +
                               std::string(1, definition.type) + ":8:2");
      }
      if (*length < 1 || *length > 20) {
        return Fail(error, where + "length of a number must be 1 to 20");
      }
      // Decimals default to 0, and a number keeps two places besides its decimals. Length 8 allows
      // up to 6 decimals and length 5 allows 3, so "N:5:4" fails. Lengths 1 and 2 allow none,
      // because the first branch stops most from going negative.
      int places = decimals.value_or(0);
      int most = *length <= 2 ? 0 : *length - 2;
      if (places > most) {
        return Fail(error, where + "a number of length " + std::to_string(*length) +
                               " holds at most " + std::to_string(most) + " decimals");
      }
      definition.length = *length;
      definition.decimals = places;
      return true;
    }
    default: {
      // Only D, L and M reach here, given the type test in ParseFieldDefinition, so the 10 applies
      // to M. A length may be repeated but must equal the fixed one: "D:8" passes and "D:6" fails.
      const int fixed = definition.type == 'D' ? 8 : definition.type == 'L' ? 1 : 10;
      if (decimals) {
        return Fail(error, where + "type " + std::string(1, definition.type) + " takes no decimals");
      }
      if (length && *length != fixed) {
        return Fail(error, where + "type " + std::string(1, definition.type) + " always has length " +
                               std::to_string(fixed));
      }
      definition.length = fixed;
      return true;
    }
  }
}

}  // namespace

std::optional<FieldDefinition> ParseFieldDefinition(std::string_view text, std::string* error) {
  std::vector<std::string_view> parts = SplitColons(text);
  // A definition without a colon yields one part and is refused here.
  if (parts.size() < 2) {
    Fail(error, "field '" + std::string(text) + "' needs a type, as in NAME:C:20");
    return std::nullopt;
  }
  FieldDefinition definition;
  if (std::string problem = FieldNameProblem(parts[0]); !problem.empty()) {
    Fail(error, problem);
    return std::nullopt;
  }
  // The name is checked as typed and stored upper-cased, so "name:c:20" gives "NAME".
  definition.name = platform::AsciiUppered(parts[0]);
  std::string type = platform::AsciiUppered(parts[1]);
  // The type is upper-cased before the lookup, so "c" is accepted. A longer type such as "CC"
  // fails the size test, and the message echoes the type as the user wrote it.
  if (type.size() != 1 || std::string_view("CNFDLM").find(type[0]) == std::string_view::npos) {
    Fail(error, "field " + definition.name + ": unknown type '" + std::string(parts[1]) +
                    "' (use C, N, F, D, L or M)");
    return std::nullopt;
  }
  definition.type = type[0];
  if (!SetSize(definition, parts, error)) return std::nullopt;
  return definition;
}

// Splits at the first '=', so "name=a=b" gives field NAME and value "a=b". The value may be empty.
// The name is upper-cased but not checked against the field-name rules.
std::optional<Assignment> ParseAssignment(std::string_view text, std::string* error) {
  size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    Fail(error, "'" + std::string(text) + "' is not of the form FIELD=VALUE");
    return std::nullopt;
  }
  std::string_view name = text.substr(0, equals);
  if (name.empty()) {
    Fail(error, "'" + std::string(text) + "' has no field name before '='");
    return std::nullopt;
  }
  return Assignment{platform::AsciiUppered(name), std::string(text.substr(equals + 1))};
}

// Digits are summed in 64 bits, and at most ten digits stay below 10^10, so nothing overflows
// before the range test. That test refuses 0 and anything above INT32_MAX, such as 2147483648.
std::optional<int32_t> ParseRecordNumber(std::string_view text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

bool IsHelpOption(std::string_view arg) { return arg == "-h" || arg == "--help"; }

// Linear search that returns the first matching value, pointing into values. After ArgumentProblem
// has passed there is at most one match.
const std::string* CommandArgs::Value(std::string_view option) const {
  for (const OptionValue& value : values) {
    if (value.option == option) return &value.value;
  }
  return nullptr;
}

// Starts at argv[first]. A word is an option only if it begins with "--" and is longer than two
// characters, so "--" alone and "-h" land in positional.
CommandArgs SplitArgs(int argc, char** argv, int first) {
  CommandArgs args;
  for (int i = first; i < argc; ++i) {
    std::string_view word = argv[i];
    if (word.size() <= 2 || word.substr(0, 2) != "--") {
      args.positional.emplace_back(word);
      continue;
    }
    bool is_value_option = false;
    // Each word is compared with every value option, both as an exact match and as "option=value".
    // The exact form consumes the next argv word even when that word starts with "--".
    for (std::string_view option : kValueOptions) {
      if (word == option) {
        is_value_option = true;
        if (i + 1 < argc) {
          args.values.push_back({std::string(option), argv[++i]});
        } else if (args.problem.empty()) {
          args.problem = "option '" + std::string(option) + "' needs a value";
        }
      } else if (word.size() > option.size() && word.substr(0, option.size()) == option &&
                 word[option.size()] == '=') {
        is_value_option = true;
        args.values.push_back({std::string(option), std::string(word.substr(option.size() + 1))});
      }
    }
    // A word starting with "--" that matched no value option, such as "--csv" or "--fork", is kept
    // as a flag for ArgumentProblem to judge.
    if (!is_value_option) args.options.emplace_back(word);
  }
  return args;
}

}  // namespace qrd

namespace qrd {

// Checks run in a fixed order and the first failure wins. Unknown flags come first, then unknown
// or repeated value options, then a missing value recorded by SplitArgs, then the positional
// counts. An empty positional list always reports "no table given", whatever least is.
std::string ArgumentProblem(const CommandArgs& args, size_t least, size_t most,
                            const std::vector<std::string_view>& allowed_options) {
  auto allowed = [&](std::string_view option) {
    for (std::string_view known : allowed_options) {
      if (option == known) return true;
    }
    return false;
  };
  for (const std::string& option : args.options) {
    if (!allowed(option)) return "unknown option '" + option + "'";
  }
  for (size_t i = 0; i < args.values.size(); ++i) {
    const std::string& option = args.values[i].option;
    if (!allowed(option)) return "unknown option '" + option + "'";
    // Each value option is compared with the ones before it, so "--for=A --for B" is caught at the
    // second.
    for (size_t j = 0; j < i; ++j) {
      if (args.values[j].option == option) return "option '" + option + "' is given twice";
    }
  }
  if (!args.problem.empty()) return args.problem;
  if (args.positional.empty()) return "no table given";
  if (args.positional.size() < least) return "too few arguments";
  // The first surplus word is named: with most 1 and positionals "T.DBF", "extra", it reports
  // 'extra'.
  if (args.positional.size() > most) {
    return "unexpected argument '" + args.positional[most] + "'";
  }
  return {};
}

}  // namespace qrd
