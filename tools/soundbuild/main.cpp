// rure-soundbuild: the sound tables of every installed dictionary.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "engine/qrd60.h"
#include "platform/registry_store.h"
#include "tools/soundbuild/sound_install.h"

namespace {

using namespace rure::soundbuild;

const char* const kUsage =
    "usage: rure-soundbuild install [--jobs N] [--force] [--recordings N] [--megabytes N]\n"
    "\n"
    "Builds the sound tables of every dictionary registered in the registry store\n"
    "(side 1 in sound1/SOUND1.DBF, side 2 in sound2/SOUND2.DBF beside the\n"
    "dictionary), numbers the dictionary's WW1/WW2 fields after them and registers\n"
    "them (Sound, SoundM, ReleaseS, CDName). Tables that are up to date are kept.\n"
    "\n"
    "  --jobs N        dictionaries built at once (default 2)\n"
    "  --force         build every dictionary's tables again\n"
    "  --recordings N  most recordings per side (default 4000)\n"
    "  --megabytes N   most WAVE megabytes per side (default 18)\n";

// A positive whole number, or -1.
long Positive(const std::string& text) {
  // strtol must consume the whole text, so "12x", "" and "0" all give -1. An overflow gives
  // LONG_MAX, which the caller's upper limit of 1,000,000 then refuses.
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return (text.empty() || *end != '\0' || value < 1) ? -1 : value;
}

int UsageError(const std::string& problem) {
  std::cerr << "rure-soundbuild: " << problem << "\n" << kUsage;
  // Exit code 2 marks a usage error, distinct from 1 for dictionaries that failed.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::cout << kUsage;
    return 0;
  }
  // install is the only command; every argument after it is an option.
  if (args[0] != "install") return UsageError("unknown command '" + args[0] + "'");
  SoundInstallOptions options;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // --help is honoured at any position after install, unless an earlier option has already
    // failed.
    if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--force") {
      options.force = true;
      continue;
    }
    if (arg != "--jobs" && arg != "--recordings" && arg != "--megabytes") {
      return UsageError("unknown option '" + arg + "'");
    }
    // Each numeric option takes the next argument, so the index moves past it. When an option is
    // repeated, its last value wins.
    if (i + 1 >= args.size()) return UsageError(arg + " needs a number");
    const long value = Positive(args[++i]);
    if (value < 0 || value > 1000000) return UsageError(arg + " needs a positive number");
    if (arg == "--jobs") options.jobs = static_cast<int>(value);
    if (arg == "--recordings") options.maxRecordings = static_cast<int>(value);
    // Megabytes become bytes by shifting 20 bits after widening to 64 bits, since 1,000,000 MiB
    // would overflow an int; 18 gives 18,874,368.
    if (arg == "--megabytes") options.byteBudget = static_cast<int64_t>(value) << 20;
  }
  qm_ErrorLevel(0);
  platform::RegistryStore& registry = platform::Registry();
  // The count of dictionaries that got no tables decides the exit code; the messages go to
  // standard error.
  const int failures = InstallSoundTables(options, registry, std::cerr);
  if (failures > 0) std::cerr << failures << " dictionaries got no sound tables\n";
  return failures > 0 ? 1 : 0;
}
