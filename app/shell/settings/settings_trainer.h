// Where the vocabulary trainer is installed, if it is.
#pragma once

#include <optional>
#include <string>

namespace rure::shell {

struct VocabularyTrainer {
  std::string programFile;       // `Program` of the trainer's key + "Valdo.exe"
  std::string collectionFolder;  // the program's directory + "Voc\"
};

// `Program` of HKEY_LOCAL_MACHINE\Software\Zarnik\Valdo\Vocabulary names the
// trainer's directory; the trainer exists when "Valdo.exe" lies there
// (looked for through the path resolution, so drive letters and letter case
// are handled). Nothing when the value is empty or the file is missing.
std::optional<VocabularyTrainer> FindVocabularyTrainer();

}  // namespace rure::shell
