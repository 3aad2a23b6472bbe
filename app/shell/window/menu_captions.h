// Access keys of menu captions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rure::shell {

// The file menu's caption in the German dialog language: every "&" removed
// and one put after the first letter ("&Datei" gives "D&atei"), because
// Alt+D belongs to the search page "&Deutsch".
std::string GermanFileMenuCaption(std::string_view caption);

// The access key of a caption (Windows-1252): the character after its first
// "&" that is not part of "&&", folded to lower case; 0 when it has none.
char AccessKeyOf(std::string_view caption);

// Gives the captions of one window access keys of their own. In order, a
// caption keeps its key unless an earlier caption holds it; then its "&"
// moves to the first letter or digit of its text that no caption of the
// window holds, or goes when none is free. So the captions that come first
// (controls) keep their keys and the later ones (menu titles) give way.
void MakeAccessKeysUnique(std::vector<std::string>& captions);

}  // namespace rure::shell
