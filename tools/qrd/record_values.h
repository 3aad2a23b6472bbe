// The values of the current record as `qrd dump` and `qrd seek` show them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/qrd/value_input.h"

namespace qrd {

// Every field of the current record as displayed text (UTF-8): values as
// DisplayValue gives them, a picture or blob in a memo field as
// "<blob N bytes>". Nothing when the engine failed; `failed_field` then
// names the field.
std::optional<std::vector<std::string>> CurrentValues(const std::vector<FieldInfo>& fields,
                                                      std::string* failed_field);

}  // namespace qrd
