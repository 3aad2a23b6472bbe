#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/drive_map.h"

namespace platform {
namespace {

bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
}

std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string Join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + '/' + std::string(name);
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` ignoring case; the smallest
// such name when several differ only in case, so the choice is stable.
std::optional<std::string> FindIgnoringCase(const std::string& dir, std::string_view name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* entry = readdir(d)) {
    std::string_view candidate(entry->d_name);
    if (candidate == "." || candidate == "..") continue;
    if (EqualsIgnoreAsciiCase(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
  }
  closedir(d);
  return best;
}

// Names found by a scan, by the path as it was asked for: the next request
// for the same component checks the remembered name with one lstat instead
// of reading the directory again. An entry that no longer exists is dropped.
class ScanMemory {
 public:
  std::optional<std::string> Find(const std::string& asked) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = names_.find(asked);
    if (it == names_.end()) return std::nullopt;
    return it->second;
  }
  void Remember(const std::string& asked, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    names_[asked] = name;
  }
  void Forget(const std::string& asked) {
    std::lock_guard<std::mutex> lock(mutex_);
    names_.erase(asked);
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> names_;
};

ScanMemory& Scans() {
  static ScanMemory memory;
  return memory;
}

// The existing name of `part` in `dir` when it differs only in case: first
// the name a previous scan found, then a scan of the directory.
std::optional<std::string> MatchIgnoringCase(const std::string& dir, const std::string& part) {
  const std::string asked = Join(dir, part);
  if (std::optional<std::string> known = Scans().Find(asked)) {
    if (Exists(Join(dir, *known))) return known;
    Scans().Forget(asked);
  }
  std::optional<std::string> match = FindIgnoringCase(dir, part);
  if (match) Scans().Remember(asked, *match);
  return match;
}

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace

std::string ResolvePath(std::string_view path) {
  std::string slashed(path);
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }

  std::string base;  // the part taken as it is: "", "/" or a drive's directory
  std::string_view rest = slashed;
  if (HasDriveLetter(slashed)) {
    std::optional<std::string> dir = DriveDirectory(slashed[0]);
    if (!dir) return slashed;  // unmapped drive: nothing to resolve against
    base = *dir;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    rest.remove_prefix(2);
  } else if (!slashed.empty() && slashed[0] == '/') {
    base = "/";
  }

  const std::vector<std::string> parts = SplitComponents(rest);
  const bool trailingSlash = !rest.empty() && rest.back() == '/';
  auto withTrailingSlash = [trailingSlash](std::string resolved) {
    if (trailingSlash && !resolved.empty() && resolved.back() != '/') resolved += '/';
    return resolved;
  };

  // The usual case first: the path exists as it is spelled, and one lstat
  // tells so. Directories are read only for components that are missing.
  std::string exact = base;
  for (const std::string& part : parts) exact = Join(exact, part);
  if (!parts.empty() && Exists(exact)) return withTrailingSlash(std::move(exact));

  std::string resolved = base;
  bool parentExists = true;
  for (const std::string& part : parts) {
    std::string name = part;
    if (parentExists && part != "." && part != "..") {
      if (!Exists(Join(resolved, part))) {
        std::optional<std::string> match = MatchIgnoringCase(resolved, part);
        if (match) {
          name = *match;
        } else {
          parentExists = false;  // nothing below a missing component can exist
        }
      }
    }
    resolved = Join(resolved, name);
  }
  return withTrailingSlash(std::move(resolved));
}

std::string FullPath(std::string_view path) {
  std::string resolved = ResolvePath(path);
  if (resolved.empty() || resolved[0] != '/') resolved = Join(CurrentDirectory(), resolved);

  std::vector<std::string> kept;
  for (std::string& part : SplitComponents(resolved)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(std::move(part));
  }
  std::string out;
  for (const std::string& part : kept) out += '/' + part;
  return out.empty() ? "/" : out;
}

bool IsCdRomPath(std::string_view path) {
  return HasDriveLetter(path) && IsCdRomDrive(path[0]);
}

}  // namespace platform
