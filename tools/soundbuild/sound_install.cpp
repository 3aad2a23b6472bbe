/*
 * Builds and registers sound tables for every dictionary listed under a settings key of the
 * registry store. InstallSoundTables reads each section's Dictionary and TextF values, skips
 * sections whose dictionary file is missing, registers up-to-date ones at once and queues the rest
 * as jobs. Each job runs BuildOne in a forked worker process, at most options.jobs at a time, and
 * the parent registers a section only when its worker exits with 0. A SOUND.built stamp beside the
 * dictionary, written by the worker after a successful build, holds the release, sample rate and
 * limits that later runs compare.
 */
#include "tools/soundbuild/sound_install.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/code_page.h"

namespace rure::soundbuild {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSettingsKey = "Software\\Zarnik\\Valdo\\Dictionary";

struct Job {
  std::string section;
  std::string dictionaryPath;
  std::string textF;
};

// An absent value reads as an empty string, which the caller treats like a missing dictionary.
std::string TextValue(platform::RegistryStore& registry, const std::string& key,
                      const char* name) {
  const std::optional<platform::RegistryValue> value = registry.ReadValue(key, name);
  return value ? value->text : std::string();
}

std::string StampPath(const std::string& dictionaryPath) {
  return (fs::path(dictionaryPath).parent_path() / "SOUND.built").string();
}

// The text changes whenever the release, the default sample rate or either per-side limit changes,
// so any of these forces a rebuild.
std::string StampText(const SoundInstallOptions& options) {
  std::ostringstream text;
  text << "release " << kSoundRelease << "\nrate " << SoundBuildRequest{}.sampleRate
       << "\nrecordings " << options.maxRecordings << "\nbytes "
       << options.byteBudget << "\n";
  return text.str();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Up to date: both tables and the stamp exist, the stamp is newer than the
// dictionary's own build stamp, and it was written with these options.
bool UpToDate(const Job& job, const SoundInstallOptions& options) {
  std::error_code error;
  const std::string stamp = StampPath(job.dictionaryPath);
  if (!fs::exists(MotherSoundTablePath(job.dictionaryPath), error) ||
      !fs::exists(ForeignSoundTablePath(job.dictionaryPath), error) || !fs::exists(stamp, error)) {
    return false;
  }
  // Example: for /d/DEUENG.DBF the dictionary's stamp is /d/DEUENG.built; when it is absent only
  // the tables and the text of SOUND.built decide.
  const fs::path dictionaryStamp = fs::path(job.dictionaryPath).replace_extension(".built");
  if (fs::exists(dictionaryStamp, error) &&
      fs::last_write_time(dictionaryStamp, error) > fs::last_write_time(stamp, error)) {
    return false;
  }
  return ReadAll(stamp) == StampText(options);
}

// Called only for sections whose tables are up to date or were just built by a worker that exited
// with 0.
void Register(platform::RegistryStore& registry, const Job& job) {
  const std::string key = std::string(kSettingsKey) + "\\" + job.section;
  registry.WriteText(key, "Sound", ForeignSoundTablePath(job.dictionaryPath));
  registry.WriteText(key, "SoundM", MotherSoundTablePath(job.dictionaryPath));
  registry.WriteDword(key, "ReleaseS", kSoundRelease);
  registry.WriteText(key, "CDName", "Sprachausgabe " + job.textF);
}

void PrintSide(std::ostream& out, const char* name, const SideReport& side) {
  // Example: 30 of 40 entries covered gives 75.0%; a side with no entries reports 0 rather than
  // dividing by zero. Every recording that is not PCM is counted as ADPCM.
  const double share = side.entries > 0 ? 100.0 * side.covered / side.entries : 0;
  char line[200];
  std::snprintf(line, sizeof line,
                "  %s: %d recordings (%d PCM, %d MS ADPCM), %.1f MB, %.1f%% of %lld entries\n",
                name, side.recordings, side.pcm, side.recordings - side.pcm,
                side.waveBytes / 1048576.0, share, static_cast<long long>(side.entries));
  out << line;
}

// Runs in the worker process: builds, reports, writes the stamp.
int BuildOne(const Job& job, const SoundInstallOptions& options) {
  // The section name is converted from the ANSI code page for the messages only.
  const std::string name = platform::AnsiToUtf8(job.section);
  SoundBuildRequest request;
  request.dictionaryPath = job.dictionaryPath;
  request.foreignLanguage = job.textF;
  request.motherTablePath = MotherSoundTablePath(job.dictionaryPath);
  request.foreignTablePath = ForeignSoundTablePath(job.dictionaryPath);
  request.maxRecordings = options.maxRecordings;
  request.byteBudget = options.byteBudget;
  std::error_code error;
  fs::create_directories(fs::path(request.motherTablePath).parent_path(), error);
  fs::create_directories(fs::path(request.foreignTablePath).parent_path(), error);
  // The old stamp goes before building, so a build that fails or is killed leaves no stamp and the
  // next run rebuilds.
  fs::remove(StampPath(job.dictionaryPath), error);

  const auto started = std::chrono::steady_clock::now();
  const SoundBuildResult result =
      BuildSoundTables(request, [&name](const std::string& stage, int percent) {
        // Progress reaches stderr only at percents divisible by 25.
        if (percent % 25 == 0) std::cerr << name + ": " + stage + " " + std::to_string(percent) + "%\n";
      });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // The report is collected first and written to stderr in one insertion, keeping each worker's
  // lines together.
  std::ostringstream report;
  if (!result.error.empty()) {
    report << name << ": failed: " << result.error << "\n";
    std::cerr << report.str();
    return 1;
  }
  // Seconds are cut to tenths: 12.37 s becomes 123 and then 12.3.
  report << name << ": sound tables built in " << static_cast<int>(seconds * 10) / 10.0
         << " s, " << result.changedEntries << " entries renumbered\n";
  PrintSide(report, "side 1", result.mother);
  PrintSide(report, "side 2", result.foreign);
  std::cerr << report.str();
  // The stamp is written last, after the report and only on success.
  std::ofstream(StampPath(job.dictionaryPath), std::ios::binary) << StampText(options);
  return 0;
}

}  // namespace

// Example: /d/DEUENG.DBF gives /d/sound1/SOUND1.DBF, and ForeignSoundTablePath gives
// /d/sound2/SOUND2.DBF.
std::string MotherSoundTablePath(const std::string& dictionaryPath) {
  return (fs::path(dictionaryPath).parent_path() / "sound1" / "SOUND1.DBF").string();
}

std::string ForeignSoundTablePath(const std::string& dictionaryPath) {
  return (fs::path(dictionaryPath).parent_path() / "sound2" / "SOUND2.DBF").string();
}

int InstallSoundTables(const SoundInstallOptions& options, platform::RegistryStore& registry,
                       std::ostream& log) {
  std::vector<Job> jobs;
  for (const std::string& section : registry.SubkeyNames(kSettingsKey)) {
    const std::string key = std::string(kSettingsKey) + "\\" + section;
    Job job{section, TextValue(registry, key, "Dictionary"), TextValue(registry, key, "TextF")};
    std::error_code error;
    // The error_code overload keeps an unreadable path from throwing; such sections are skipped
    // without a message.
    if (job.dictionaryPath.empty() || !fs::is_regular_file(job.dictionaryPath, error)) continue;
    if (!options.force && UpToDate(job, options)) {
      Register(registry, job);
      log << platform::AnsiToUtf8(section) << ": sound tables are up to date\n";
      continue;
    }
    jobs.push_back(job);
  }
  // With nothing to build there are no failures to report.
  if (jobs.empty()) return 0;
  log << "building sound tables of " << jobs.size() << " dictionaries, " << options.jobs
      << " at a time\n";
  log.flush();

  int failures = 0;
  std::map<pid_t, const Job*> running;
  std::size_t next = 0;
  // Waits for any child; a pid not in running is ignored, an exit with 0 registers the job, and a
  // nonzero status or a death by signal counts as a failure.
  auto reap = [&] {
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid <= 0) return;
    const auto found = running.find(pid);
    if (found == running.end()) return;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      Register(registry, *found->second);
    } else {
      ++failures;
    }
    running.erase(found);
  };
  while (next < jobs.size() || !running.empty()) {
    // A new worker starts while jobs remain and a slot is free, and options.jobs below 1 still
    // allows one worker; otherwise the loop blocks in reap until a worker ends.
    if (next < jobs.size() && static_cast<int>(running.size()) < std::max(1, options.jobs)) {
      const Job& job = jobs[next++];
      // Flushing before fork keeps buffered text from being written by both processes.
      std::cerr.flush();
      const pid_t pid = fork();
      if (pid == 0) {
        const int status = BuildOne(job, options);
        std::cerr.flush();
        // _exit ends the child without running exit handlers or flushing the copied streams, such
        // as log, that the parent still owns.
        _exit(status);
      }
      if (pid < 0) {
        ++failures;
        log << platform::AnsiToUtf8(job.section) << ": cannot start a worker\n";
        continue;
      }
      // The pointer into jobs stays valid because jobs no longer changes size.
      running.emplace(pid, &job);
      continue;
    }
    reap();
  }
  return failures;
}

}  // namespace rure::soundbuild
