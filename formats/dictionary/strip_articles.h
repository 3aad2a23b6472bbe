// Leading articles and particles that a search key leaves out.
#pragma once

#include <string>
#include <string_view>

namespace rure::dictionary {

// Removes leading articles from upper-cased text. A word goes only when the
// text begins with it exactly as listed, trailing blank or apostrophe
// included. Mode 0 tries each article of German, English, French, Italian
// and Spanish once, in a fixed order, on the text the previous try left
// ("DER DIE HUND" loses both, "DIE DER HUND" keeps "DER "), then "TO ".
// Mode 1 (the verb word type) tries only "TO ". Mode 2 and higher, and
// negative modes, remove nothing.
std::string StripArticles(std::string_view text, int mode);

}  // namespace rure::dictionary
