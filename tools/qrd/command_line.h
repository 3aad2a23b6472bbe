// Parsing of the qrd command line: field definitions for `create`,
// FIELD=VALUE assignments for `append`, record numbers, and the options each
// command accepts. Pure functions, so every rule can be tested without a
// table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrd {

// One field of a table to create, as given by "NAME:TYPE[:LENGTH[:DECIMALS]]".
struct FieldDefinition {
  std::string name;  // upper case, at most 10 characters
  char type = 0;     // C N F D L M
  int length = 0;
  int decimals = 0;
};

// Parses a field definition. C needs a length (1 to 32767); N and F need a
// length (1 to 20) and take optional decimals (none for lengths up to 2,
// otherwise at most length - 2); D, L and M have fixed lengths (8, 1, 10)
// which may be repeated but not changed. On failure returns nothing and sets
// `error` to a message that names the offending part.
std::optional<FieldDefinition> ParseFieldDefinition(std::string_view text, std::string* error);

// One "FIELD=VALUE" argument of `append`. The value may be empty or contain
// further "=" characters; the field name is upper-cased.
struct Assignment {
  std::string field;
  std::string value;
};
std::optional<Assignment> ParseAssignment(std::string_view text, std::string* error);

// A record number: decimal digits only, 1 to 2^31 - 1.
std::optional<int32_t> ParseRecordNumber(std::string_view text);

// True for "-h" and "--help".
bool IsHelpOption(std::string_view arg);

// Options that take a value, written "--for EXPR" or "--for=EXPR". The word
// after such an option is its value even when it starts with "--".
inline constexpr std::string_view kValueOptions[] = {"--for",   "--recno",  "--order", "--filter",
                                                     "--scope", "--relate", "--from",
                                                     "--alias", "--text",
                                                     "--fields", "--encoding"};

// The words of one command after its name, split into flag options (words
// starting with "--"), options with their values and positional arguments,
// in their order.
struct OptionValue {
  std::string option;
  std::string value;
};
struct CommandArgs {
  std::vector<std::string> options;
  std::vector<OptionValue> values;
  std::vector<std::string> positional;
  std::string problem;  // set when a value option came without its value

  // The value given with an option, or null.
  const std::string* Value(std::string_view option) const;
};
CommandArgs SplitArgs(int argc, char** argv, int first);

}  // namespace qrd

namespace qrd {

// Checks a command's words: between `least` and `most` positional arguments,
// no options but the allowed ones (flags and value options alike), each
// value option at most once. Empty when they fit, otherwise the message to
// show.
std::string ArgumentProblem(const CommandArgs& args, size_t least, size_t most,
                            const std::vector<std::string_view>& allowed_options);

}  // namespace qrd
