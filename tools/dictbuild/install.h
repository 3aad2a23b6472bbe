// Installing every available dictionary: each table built into a directory
// of its own below the data directory, and registered in the registry
// store under the program's settings key.
#pragma once

#include <ostream>
#include <string>

#include "platform/registry_store.h"
#include "tools/dictbuild/dictionary_catalog.h"

namespace rure::dictbuild {

// The program's key and its settings key, below HKEY_LOCAL_MACHINE.
inline constexpr const char* kSettingsKey = "Software\\Zarnik\\Valdo\\Dictionary";
inline constexpr const char* kMotherLanguageName = "Deutsch";

struct InstallOptions {
  std::string dataDir;                      // tables go to dataDir/<section>/
  std::string programDir;                   // written as the value Program
  std::string shareDir = kDebianShareDir;   // where the Debian packages put their files
  bool force = false;                       // rebuild tables that are up to date
};

// A table is up to date when its build stamp (the table's path with
// ".built" in place of ".DBF") is newer than its source and records that
// the tags and the encryption were made as far as the engine can make them.
// Returns the number of dictionaries that failed to build.
int InstallDictionaries(const InstallOptions& options, platform::RegistryStore& registry,
                        std::ostream& log);

// The registry values of one dictionary section.
void RegisterDictionary(platform::RegistryStore& registry, const CatalogEntry& entry,
                        const std::string& tablePath);

}  // namespace rure::dictbuild
