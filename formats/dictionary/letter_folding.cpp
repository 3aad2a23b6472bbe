#include "formats/dictionary/letter_folding.h"

#include "formats/dictionary/text_trim.h"
#include "platform/code_page.h"

namespace rure::dictionary {
namespace {

bool IsDeletedSign(unsigned char c) {
  switch (c) {
    case ' ': case ',': case ';': case '.': case '-': case '!': case '?':
    case '/': case '\'': case '`':
    case 0xA1:  // ¡
    case 0xBF:  // ¿
    case 0x91:  // ‘
    case 0x92:  // ’
    case 0xB4:  // ´
      return true;
    default:
      return false;
  }
}

// Replacements made in both modes; empty when the letter has none.
std::string_view CommonReplacement(unsigned char c, LetterOrder order) {
  switch (c) {
    case 0xC4: case 0xE4:  // Ä ä
      return order == LetterOrder::kSwedish ? "ZZY" : "AE";
    case 0xD6: case 0xF6:  // Ö ö
      return order == LetterOrder::kSwedish ? "ZZZ" : "OE";
    case 0xDC: case 0xFC:  // Ü ü
      return "UE";
    case 0xDF:  // ß
      return "SS";
    case 0xC2: case 0xC3: case 0xE2: case 0xE3:  // Â Ã â ã
      return "A";
    case 0xCA: case 0xCB: case 0xEA: case 0xEB:  // Ê Ë ê ë
      return "E";
    case 0xCE: case 0xCF: case 0xEE: case 0xEF:  // Î Ï î ï
      return "I";
    case 0xD4: case 0xF4:  // Ô ô
      return "O";
    case 0xDB: case 0xFB:  // Û û
      return "U";
    case 0xC7: case 0xE7:  // Ç ç
      return "C";
    default:
      return {};
  }
}

// Replacements of search keys only.
std::string_view FoldedAccent(unsigned char c, LetterOrder order) {
  switch (c) {
    case 0xC0: case 0xC1: case 0xE0: case 0xE1:  // À Á à á
      return "A";
    case 0xC5: case 0xE5:  // Å å
      return order == LetterOrder::kSwedish ? "ZZX" : "A";
    case 0xC8: case 0xC9: case 0xE8: case 0xE9:  // È É è é
      return "E";
    case 0xCC: case 0xCD: case 0xEC: case 0xED:  // Ì Í ì í
      return "I";
    case 0xD2: case 0xD3: case 0xF2: case 0xF3:  // Ò Ó ò ó
      return "O";
    case 0xD9: case 0xDA: case 0xF9: case 0xFA:  // Ù Ú ù ú
      return "U";
    case 0xD1: case 0xF1:  // Ñ ñ
      return order == LetterOrder::kSpanish ? "NZZ" : "N";
    case 0x8C: case 0x9C:  // Œ œ
      return "OE";
    default:
      return {};
  }
}

// Sound keys keep these accents but as small letters, so that the final
// upper-casing of a to z leaves them alike.
char SmallAccentedLetter(unsigned char c) {
  switch (c) {
    case 0xC0: case 0xC1:  // À Á
    case 0xC8: case 0xC9:  // È É
    case 0xCC: case 0xCD:  // Ì Í
    case 0xD2: case 0xD3:  // Ò Ó
    case 0xD9: case 0xDA:  // Ù Ú
    case 0xD1:             // Ñ
      return static_cast<char>(c + 0x20);
    case 0x8C:  // Œ
      return static_cast<char>(0x9C);
    default:
      return static_cast<char>(c);
  }
}

}  // namespace

LetterOrder LetterOrderOf(std::string_view languageName) {
  const std::string name = platform::AsciiUpper(languageName);
  if (name.find("SPANISCH") != std::string::npos) return LetterOrder::kSpanish;
  if (name.find("SCHWEDISCH") != std::string::npos) return LetterOrder::kSwedish;
  return LetterOrder::kStandard;
}

std::string FoldLetters(std::string_view text, FoldMode mode,
                        std::string_view languageName) {
  const LetterOrder order = LetterOrderOf(languageName);
  std::string out;
  out.reserve(text.size() + 8);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsDeletedSign(c)) continue;
    std::string_view replacement = CommonReplacement(c, order);
    if (replacement.empty() && mode == FoldMode::kFoldAccents) {
      replacement = FoldedAccent(c, order);
    }
    if (!replacement.empty()) {
      out += replacement;
    } else if (mode == FoldMode::kKeepAccents) {
      out += SmallAccentedLetter(c);
    } else {
      out += ch;
    }
  }
  return platform::AsciiUpper(Trim(out));
}

}  // namespace rure::dictionary
