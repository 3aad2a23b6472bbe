/*
 * Looks up the configuration folder from the environment first and the password database last,
 * treating any unset, empty or relative value as unknown.
 */
#include "platform/config_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {
namespace {

std::string AbsoluteEnvironmentPath(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? value : "";
}

}  // namespace

std::string ConfigDirectory() {
  std::string config = AbsoluteEnvironmentPath("XDG_CONFIG_HOME");
  if (!config.empty()) return config;
  std::string home = AbsoluteEnvironmentPath("HOME");
  // The password database is asked, by the real user id, only when HOME gives no absolute path.
  if (home.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
      home = pw->pw_dir;
    }
  }
  return home.empty() ? "" : home + "/.config";
}

}  // namespace platform
