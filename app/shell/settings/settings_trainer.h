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
// trainer's directory. The trainer counts as installed when "Valdo.exe" lies
// there (the trainer itself, for example run under Wine), or when the
// directory holds the collection list "Voc\INHALT.DBF" without it (a
// directory made by rure-collection, whose collections take cards the same
// way). Files are looked for through the path resolution, so drive letters
// and letter case are handled. Nothing when the value is empty or neither
// file is there.
std::optional<VocabularyTrainer> FindVocabularyTrainer();

}  // namespace rure::shell
