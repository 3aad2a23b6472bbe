/*
 * Maps one character to the virtual key and modifier bits that type it on a US layout, trying
 * letters, digits, shifted digits, the punctuation table and then a few control characters, in
 * that order; anything else has no key.
 */
#include "app/desktop/virtual_keys.h"

namespace rure::desktop {
namespace {

struct PunctuationKey {
  char plain;
  char shifted;
  uint8_t virtualKey;
};

// The US keyboard's punctuation: each key with its character without and
// with Shift.
constexpr PunctuationKey kPunctuation[] = {
    {';', ':', kVkOemSemicolon},   {'=', '+', kVkOemPlus},        {',', '<', kVkOemComma},
    {'-', '_', kVkOemMinus},       {'.', '>', kVkOemPeriod},      {'/', '?', kVkOemSlash},
    {'`', '~', kVkOemGrave},       {'[', '{', kVkOemOpenBracket}, {'\\', '|', kVkOemBackslash},
    {']', '}', kVkOemCloseBracket}, {'\'', '"', kVkOemQuote},
};

// Shift and a digit: ")!@#$%^&*(" for 0 to 9.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

}  // namespace

std::optional<CharacterKey> KeyForCharacter(char c) {
  // A lower case letter uses its upper case code without Shift, so 'a' (97) gives key 65 with
  // modifiers 0.
  if (c >= 'a' && c <= 'z') return CharacterKey{static_cast<uint8_t>(c - 'a' + 'A'), 0};
  if (c >= 'A' && c <= 'Z') return CharacterKey{static_cast<uint8_t>(c), kCharShift};
  if (c >= '0' && c <= '9') return CharacterKey{static_cast<uint8_t>(c), 0};
  for (int digit = 0; digit < 10; ++digit) {
    if (c == kShiftedDigits[digit]) {
      // The position in kShiftedDigits is the digit: '!' sits at index 1, so it becomes key '1'
      // with Shift.
      return CharacterKey{static_cast<uint8_t>('0' + digit), kCharShift};
    }
  }
  for (const PunctuationKey& key : kPunctuation) {
    if (c == key.plain) return CharacterKey{key.virtualKey, 0};
    if (c == key.shifted) return CharacterKey{key.virtualKey, kCharShift};
  }
  switch (c) {
    case ' ':
      return CharacterKey{kVkSpace, 0};
    case '\t':
      return CharacterKey{kVkTab, 0};
    case '\r':
      return CharacterKey{kVkReturn, 0};
    case '\n':
      // A line feed is typed as Ctrl+Return, which keeps it apart from a carriage return's plain
      // Return.
      return CharacterKey{kVkReturn, kCharCtrl};
    case '\b':
      return CharacterKey{kVkBack, 0};
    case '\x1b':
      return CharacterKey{kVkEscape, 0};
    default:
      return std::nullopt;
  }
}

}  // namespace rure::desktop
