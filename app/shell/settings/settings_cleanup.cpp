/*
 * Deletes both keys of an older installation only when each reports release 0 or 49; a single
 * newer release leaves both keys in place.
 */
#include "app/shell/settings/settings_cleanup.h"

#include <cstdint>

#include "app/shell/settings/registry_values.h"
#include "platform/registry_store.h"

namespace rure::shell {
namespace {

constexpr const char* kOlderKeys[] = {"Software\\Zarnik\\Vocabulary",
                                      "Software\\Zarnik\\Dictionary"};
constexpr int32_t kOlderRelease = 49;

bool IsOlderRelease(int32_t release) { return release == 0 || release == kOlderRelease; }

}  // namespace

void RemoveOlderInstallationKeys() {
  for (const char* key : kOlderKeys) {
    // A missing value reads as the default 0, which counts as old.
    if (!IsOlderRelease(ReadRegInteger(key, "", 0, "Release"))) return;
  }
  for (const char* key : kOlderKeys) platform::Registry().DeleteKey(key);
}

}  // namespace rure::shell
