// A number as text of an exact width, as STR and TRANSFORM produce it.
#pragma once

#include <cstdint>
#include <string>

namespace qrd::expr {

// width characters (empty for a width below 1); decimals below 0 count as 0.
std::string NumberText(double value, int32_t width, int32_t decimals);

}  // namespace qrd::expr
