/*
 * Derives where a dictionary table's two tag files and its tag list live, deletes them, and builds
 * both tags through the table engine. CreateKeyTags opens the table exclusively and creates one
 * NTX file per side from that side's key expression. It then closes the table. When creation
 * fails, it takes the engine's error text before closing the table and returns that text.
 */
#include "tools/dictbuild/key_tags.h"

#include <filesystem>

#include "engine/qrd60.h"
#include "formats/dictionary/entry_fields.h"
#include "platform/file_names.h"
#include "platform/paths.h"

namespace rure::dictbuild {
namespace {

// Mother side first, then foreign; both the removal and the creation loop walk the sides in this
// order.
constexpr dictionary::Side kSides[] = {dictionary::Side::kMother, dictionary::Side::kForeign};

const char* KeyOf(dictionary::Side side) {
  return side == dictionary::Side::kMother ? kMotherTagKey : kForeignTagKey;
}

}  // namespace

std::string TagFilePath(const std::string& tablePath, const std::string& tagName) {
  // For example, "/d/deu/DEUENG.DBF" with the tag "IWI1" gives "/d/deu/IWI1.NTX".
  return (std::filesystem::path(tablePath).parent_path() / (tagName + ".NTX")).string();
}

std::string TagListPath(const std::string& tablePath) {
  return platform::ResolvePath(platform::CompanionName(tablePath, ".TAG"));
}

void RemoveKeyTags(const std::string& tablePath) {
  // Failures are ignored, so a file that was never there does not stop the removal of the others.
  std::error_code ignored;
  std::filesystem::remove(TagListPath(tablePath), ignored);
  for (const dictionary::Side side : kSides) {
    std::filesystem::remove(TagFilePath(tablePath, dictionary::KeyTag(side)), ignored);
  }
}

std::string CreateKeyTags(const std::string& tablePath) {
  // Clears the engine's error first, so any text reported below comes from this attempt.
  qm_ClearError();
  if (qm_UseEx(tablePath.c_str(), nullptr, QM_EXCLUSIVE, QM_NSX, 0) < 1) {
    return "cannot open " + tablePath + ": " + qm_ErrorText();
  }
  for (const dictionary::Side side : kSides) {
    const std::string file = TagFilePath(tablePath, dictionary::KeyTag(side));
    // A failure on the foreign tag leaves the mother tag's file already written.
    if (!qm_IndexCreate(file.c_str(), KeyOf(side), nullptr, 0, 0)) {
      const std::string failure = "cannot create " + file + ": " + qm_ErrorText();
      qm_Close();
      return failure;
    }
  }
  if (!qm_Close()) return "cannot close " + tablePath + ": " + qm_ErrorText();
  return {};
}

}  // namespace rure::dictbuild
