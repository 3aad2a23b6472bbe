#include "tools/qrd/record_values.h"

#include "engine/qrd60.h"
#include "tools/qrd/record_output.h"
#include "tools/qrd/table_text.h"

namespace qrd {
namespace {

// The field's value as the engine gives it (table bytes), or nothing when
// the engine failed.
std::optional<std::string> FieldText(const FieldInfo& field, std::vector<char>& buffer) {
  if (field.type == 'M') {
    // A picture or blob is shown by its size; its bytes are no text.
    const int32_t blob_type = qm_BlobType(field.name.c_str());
    if (blob_type < 0) return std::nullopt;
    if (blob_type > 0) {
      const int32_t size = qm_GetBlobLength(field.name.c_str());
      if (size < 0) return std::nullopt;
      return "<blob " + std::to_string(size) + " bytes>";
    }
  }
  size_t wanted = static_cast<size_t>(field.width) + 1;
  for (;;) {
    if (buffer.size() < wanted) buffer.resize(wanted);
    int32_t length = qm_GetField(field.name.c_str(), buffer.data(),
                                 static_cast<int32_t>(buffer.size()));
    if (length < 0) return std::nullopt;
    // The engine reports the whole length; a memo may need a second try.
    if (static_cast<size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<size_t>(length));
    }
    wanted = static_cast<size_t>(length) + 1;
  }
}

}  // namespace

std::optional<std::vector<std::string>> CurrentValues(const std::vector<FieldInfo>& fields,
                                                      std::string* failed_field) {
  std::vector<char> buffer;
  std::vector<std::string> values;
  for (const FieldInfo& field : fields) {
    std::optional<std::string> text = FieldText(field, buffer);
    if (!text) {
      *failed_field = TableToUtf8(field.name);
      return std::nullopt;
    }
    values.push_back(DisplayValue(field.type, TableToUtf8(*text)));
  }
  return values;
}

}  // namespace qrd
