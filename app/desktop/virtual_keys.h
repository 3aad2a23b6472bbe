// Virtual-key codes, the key-event messages of a keystroke queue and the
// key a character is typed with on a US keyboard. Plain C++: the codes are
// those the shortcut settings store and the keystroke queue holds.
#pragma once

#include <cstdint>
#include <optional>

namespace rure::desktop {

// Virtual-key codes used by name.
inline constexpr uint8_t kVkBack = 8;
inline constexpr uint8_t kVkTab = 9;
inline constexpr uint8_t kVkClear = 12;
inline constexpr uint8_t kVkReturn = 13;
inline constexpr uint8_t kVkShift = 16;
inline constexpr uint8_t kVkControl = 17;
inline constexpr uint8_t kVkMenu = 18;  // Alt
inline constexpr uint8_t kVkPause = 19;
inline constexpr uint8_t kVkCapital = 20;
inline constexpr uint8_t kVkEscape = 27;
inline constexpr uint8_t kVkSpace = 32;
inline constexpr uint8_t kVkPrior = 33;  // Page Up
inline constexpr uint8_t kVkNext = 34;   // Page Down
inline constexpr uint8_t kVkEnd = 35;
inline constexpr uint8_t kVkHome = 36;
inline constexpr uint8_t kVkLeft = 37;
inline constexpr uint8_t kVkUp = 38;
inline constexpr uint8_t kVkRight = 39;
inline constexpr uint8_t kVkDown = 40;
inline constexpr uint8_t kVkInsert = 45;
inline constexpr uint8_t kVkDelete = 46;
inline constexpr uint8_t kVkNumpad0 = 96;
inline constexpr uint8_t kVkMultiply = 106;
inline constexpr uint8_t kVkAdd = 107;
inline constexpr uint8_t kVkSubtract = 109;
inline constexpr uint8_t kVkDecimal = 110;
inline constexpr uint8_t kVkDivide = 111;
inline constexpr uint8_t kVkF1 = 112;
inline constexpr uint8_t kVkF24 = 135;
inline constexpr uint8_t kVkNumLock = 144;
inline constexpr uint8_t kVkScroll = 145;
inline constexpr uint8_t kVkOemSemicolon = 0xBA;  // ; :
inline constexpr uint8_t kVkOemPlus = 0xBB;       // = +
inline constexpr uint8_t kVkOemComma = 0xBC;      // , <
inline constexpr uint8_t kVkOemMinus = 0xBD;      // - _
inline constexpr uint8_t kVkOemPeriod = 0xBE;     // . >
inline constexpr uint8_t kVkOemSlash = 0xBF;      // / ?
inline constexpr uint8_t kVkOemGrave = 0xC0;      // ` ~
inline constexpr uint8_t kVkOemOpenBracket = 0xDB;   // [ {
inline constexpr uint8_t kVkOemBackslash = 0xDC;     // \ |
inline constexpr uint8_t kVkOemCloseBracket = 0xDD;  // ] }
inline constexpr uint8_t kVkOemQuote = 0xDE;         // ' "

// Key-event messages.
inline constexpr uint32_t kWmKeyDown = 0x0100;
inline constexpr uint32_t kWmKeyUp = 0x0101;
inline constexpr uint32_t kWmSysKeyDown = 0x0104;
inline constexpr uint32_t kWmSysKeyUp = 0x0105;

// The modifiers a character needs besides its key.
inline constexpr uint8_t kCharShift = 1;
inline constexpr uint8_t kCharCtrl = 2;
inline constexpr uint8_t kCharAlt = 4;

struct CharacterKey {
  uint8_t virtualKey = 0;
  uint8_t modifiers = 0;  // kCharShift | kCharCtrl | kCharAlt
};

// The key and modifiers that type `c` on a US keyboard; none for a
// character that keyboard has no key for.
std::optional<CharacterKey> KeyForCharacter(char c);

}  // namespace rure::desktop
