#include "app/shell/window/menu_captions.h"

namespace rure::shell {

std::string GermanFileMenuCaption(std::string_view caption) {
  std::string bare;
  for (char c : caption) {
    if (c != '&') bare += c;
  }
  if (bare.size() < 2) return bare;
  return bare.substr(0, 1) + "&" + bare.substr(1);
}

}  // namespace rure::shell
