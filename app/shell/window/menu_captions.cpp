/*
 * Finds and rearranges access keys in Windows-1252 captions. AccessMarkOf locates the "&" that
 * marks a key while skipping literal "&&", AccessKeyOf folds the marked character to lower case,
 * and MakeAccessKeysUnique uses both to move clashing marks to free characters.
 * GermanFileMenuCaption strips every mark and sets one after the first character.
 */
#include "app/shell/window/menu_captions.h"

#include <set>

namespace rure::shell {
namespace {

// Lower case of a Windows-1252 letter (ASCII and the accented capitals).
char FoldCase(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
  // Folds the accented capitals by the same +32 offset, skipping 0xD7, which is no letter.
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
  return c;
}

bool IsKeyCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Counts characters at or above 0xC0 as letters except 0xD7 and 0xF7.
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
         (u >= 0xC0 && u != 0xD7 && u != 0xF7);
}

// The position of the access key's "&", or npos.
size_t AccessMarkOf(std::string_view caption) {
  // Stopping before the last character means a trailing "&" is never a mark, so "&" alone gives
  // npos.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;  // a literal "&"
      continue;
    }
    return i;
  }
  return std::string_view::npos;
}

}  // namespace

char AccessKeyOf(std::string_view caption) {
  const size_t mark = AccessMarkOf(caption);
  // e.g. "Filter &An" gives 'a'.
  return mark == std::string_view::npos ? 0 : FoldCase(caption[mark + 1]);
}

void MakeAccessKeysUnique(std::vector<std::string>& captions) {
  std::set<char> held;
  std::vector<size_t> giving_way;
  for (size_t i = 0; i < captions.size(); ++i) {
    const char key = AccessKeyOf(captions[i]);
    if (key == 0) continue;
    // The first pass records every caption's key before any caption moves, so a moving caption
    // also avoids keys held by later captions. The first caption to claim a key keeps it; later
    // ones are set aside.
    if (!held.insert(key).second) giving_way.push_back(i);
  }
  for (size_t i : giving_way) {
    std::string& caption = captions[i];
    // Removing the old mark first: for "D&atei" with 'd' and 'a' held it becomes "Datei", and the
    // scan then marks 't', giving "Da&tei".
    caption.erase(AccessMarkOf(caption), 1);
    for (size_t k = 0; k < caption.size(); ++k) {
      if (caption[k] == '&') {
        ++k;  // skip the character of a literal "&&"
        continue;
      }
      // Each key taken is added to held at once, so two captions giving way never pick the same
      // key; with no free character the caption ends with no mark.
      if (IsKeyCharacter(caption[k]) && held.insert(FoldCase(caption[k])).second) {
        caption.insert(k, "&");
        break;
      }
    }
  }
}

std::string GermanFileMenuCaption(std::string_view caption) {
  std::string bare;
  for (char c : caption) {
    if (c != '&') bare += c;
  }
  // An empty or one-character caption gets no mark, e.g. "&D" gives "D".
  if (bare.size() < 2) return bare;
  return bare.substr(0, 1) + "&" + bare.substr(1);
}

}  // namespace rure::shell
