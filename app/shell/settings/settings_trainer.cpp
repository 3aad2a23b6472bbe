#include "app/shell/settings/settings_trainer.h"

#include <filesystem>
#include <system_error>

#include "app/shell/settings/registry_values.h"
#include "app/shell/settings/settings_text.h"
#include "platform/paths.h"

namespace rure::shell {

std::optional<VocabularyTrainer> FindVocabularyTrainer() {
  const std::string directory =
      WithTrailingBackslash(ReadRegString(kProgramKey, "Vocabulary", "", "Program"));
  if (directory.empty()) return std::nullopt;
  VocabularyTrainer trainer;
  trainer.programFile = directory + "Valdo.exe";
  std::error_code error;
  if (!std::filesystem::is_regular_file(platform::ResolvePath(trainer.programFile), error)) {
    return std::nullopt;
  }
  trainer.collectionFolder = directory + "Voc\\";
  return trainer;
}

}  // namespace rure::shell
