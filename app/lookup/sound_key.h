// Sound keys: the form in which a word is compared with a dictionary word
// when its recording is looked up.
#pragma once

#include <string>
#include <string_view>

namespace rure::lookup {

// Like a search key, but without the length limit, without the article
// list, and keeping grave and acute accents, ñ and œ as small letters:
// "cœur" gives "CœUR". For the verb word type a leading "to " goes; other
// word types keep every leading word.
std::string MakeSoundKey(std::string_view text, int wordType);

}  // namespace rure::lookup
