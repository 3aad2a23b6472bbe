/*
 * Locates the vocabulary trainer from the directory stored in the registry, and accepts it when
 * either the program file or the collection list exists there.
 */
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
  // An empty value stays empty through WithTrailingBackslash, so it means no trainer.
  if (directory.empty()) return std::nullopt;
  VocabularyTrainer trainer;
  trainer.programFile = directory + "Valdo.exe";
  trainer.collectionFolder = directory + "Voc\\";
  std::error_code error;
  // One error_code serves both checks; an error makes is_regular_file return false, so it reads as
  // a missing file.
  const bool program =
      std::filesystem::is_regular_file(platform::ResolvePath(trainer.programFile), error);
  const bool collections = std::filesystem::is_regular_file(
      platform::ResolvePath(trainer.collectionFolder + "INHALT.DBF"), error);
  if (!program && !collections) return std::nullopt;
  return trainer;
}

}  // namespace rure::shell
