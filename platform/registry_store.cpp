/*
 * Keeps registry-style settings below HKEY_LOCAL_MACHINE in one .reg text file, read again
 * whenever the file's identity changes. Every public method takes the store's mutex. Reads call
 * RefreshLocked and answer from the cached key list. Writes go through Change, which also takes an
 * exclusive flock on a sibling ".lock" file and refreshes. It then applies a callback to a copy of
 * the keys, tidies and formats them, and renames a temporary file over the old one. Registry()
 * hands out one store per path taken from the environment.
 */
#include "platform/registry_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_set>

#include "platform/ascii_case.h"
#include "platform/config_directory.h"

namespace platform {
namespace {

constexpr std::string_view kRoot = "HKEY_LOCAL_MACHINE";

// "\Software\\Zarnik\" -> "HKEY_LOCAL_MACHINE\Software\Zarnik".
std::string FullKeyPath(std::string_view key) {
  // A key that is empty or only separators gives kRoot itself, which several callers check for.
  std::string out(kRoot);
  size_t start = 0;
  while (start <= key.size()) {
    size_t end = key.find('\\', start);
    if (end == std::string_view::npos) end = key.size();
    if (end > start) {
      out += '\\';
      out.append(key.substr(start, end - start));
    }
    start = end + 1;
  }
  return out;
}

// A linear search ignoring ASCII case; the first match wins.
RegFileKey* FindKey(std::vector<RegFileKey>& keys, std::string_view path) {
  for (RegFileKey& k : keys) {
    if (EqualsIgnoreAsciiCase(k.path, path)) return &k;
  }
  return nullptr;
}

RegFileValue* FindValue(RegFileKey& key, std::string_view name) {
  for (RegFileValue& v : key.values) {
    if (EqualsIgnoreAsciiCase(v.name, name)) return &v;
  }
  return nullptr;
}

// Orders names as the system enumerates them: case-insensitively, a path
// before the paths below it.
bool NameLess(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The separator sorts before every other character so that "A\B" stays
    // next to "A".
    unsigned char ca = a[i] == '\\' ? 0 : static_cast<unsigned char>(platform::AsciiUpper(a[i]));
    unsigned char cb = b[i] == '\\' ? 0 : static_cast<unsigned char>(platform::AsciiUpper(b[i]));
    if (ca != cb) return ca < cb;
  }
  // On a common prefix the shorter name comes first, so a parent precedes its children.
  return a.size() < b.size();
}

// Every key's parents exist as keys of their own (below the root), and the
// keys are sorted, as in an export of the system's registry.
void Tidy(std::vector<RegFileKey>& keys) {
  // The upper-case fold only serves to test known paths in the set; the keys themselves keep their
  // spelling.
  auto folded = [](std::string_view path) {
    std::string out(path);
    for (char& c : out) c = platform::AsciiUpper(c);
    return out;
  };
  std::unordered_set<std::string> known;
  for (const RegFileKey& key : keys) known.insert(folded(key.path));
  size_t count = keys.size();
  // Only the original keys are walked. Parents are cut from the last separator backwards, stopping
  // before the first separator, so the root alone is never added. For example,
  // HKEY_LOCAL_MACHINE\A\B\C adds ...\A\B and ...\A. Once a parent is known, its own parents were
  // handled with it, so the loop breaks.
  for (size_t i = 0; i < count; ++i) {
    std::string path = keys[i].path;
    size_t firstSeparator = path.find('\\');
    for (size_t cut = path.rfind('\\'); cut != std::string::npos && cut > firstSeparator;
         cut = path.rfind('\\', cut - 1)) {
      std::string parent = path.substr(0, cut);
      if (!known.insert(folded(parent)).second) break;
      keys.push_back(RegFileKey{parent, {}});
    }
  }
  // Stable, so keys equal under NameLess, which differ only in case, keep their order.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const RegFileKey& a, const RegFileKey& b) { return NameLess(a.path, b.path); });
}

// Creates missing parents first, by recursion on the part before the last '/'. An existing path
// succeeds only if it is a directory. A directory created in the meantime by someone else (EEXIST)
// still counts as success.
bool MakeDirectories(const std::string& dir) {
  if (dir.empty()) return true;
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = dir.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(dir.substr(0, slash))) return false;
  return mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

// Gives "" for a bare name, which MakeDirectories treats as nothing to create, and "/" for "/x".
std::string ParentDirectory(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Loops over partial writes and retries when a signal interrupts with EINTR.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes `text` to a temporary file beside `path` and renames it over `path`.
bool ReplaceFileAtomically(const std::string& path, const std::string& text) {
  // The process id in the temporary name keeps two processes off the same temporary file. The data
  // is synced before the rename. On any failure the temporary file is removed and the old file is
  // left in place.
  std::string temp = path + ".tmp" + std::to_string(getpid());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text) && fsync(fd) == 0;
  // close runs even after a failed write, and its result is joined into ok.
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

class FileLock {
 public:
  // Blocks until the exclusive lock is held, retrying on EINTR. If open fails, held() is false and
  // nothing is locked.
  explicit FileLock(const std::string& path) {
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0) {
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// A file counts as unchanged only when device, inode, size and modification time, down to
// nanoseconds, all match. A default value stands for an absent file.
struct FileIdentity {
  bool present = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool operator==(const FileIdentity& o) const {
    return present == o.present && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};

FileIdentity IdentityOf(const struct stat& st) {
  return FileIdentity{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

}  // namespace

struct RegistryStore::State {
  std::mutex mutex;
  std::vector<RegFileKey> keys;
  bool loaded = false;
  FileIdentity identity;
  bool refused = false;           // the file is no regular file of an accepted size
  bool refusalReported = false;   // said so once on standard error
};

RegistryStore::RegistryStore(std::string filePath)
    : file_path_(std::move(filePath)), state_(std::make_unique<State>()) {}

RegistryStore::~RegistryStore() = default;

// The caller must hold the mutex. refused is cleared on each refresh, so a path that becomes a
// regular file again is read normally.
void RegistryStore::RefreshLocked() {
  State& s = *state_;
  s.refused = false;
  // Non-blocking, so that a FIFO put in the file's place cannot stop the
  // program at the open.
  int fd = open(file_path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // A file that cannot be opened means no keys. The cache is cleared only on the first load, or
  // when a file was present before.
  if (fd < 0) {
    if (!s.loaded || s.identity.present) {
      s.keys.clear();
      s.identity = FileIdentity{};
      s.loaded = true;
    }
    return;
  }
  struct stat st;
  // If fstat fails, the cached keys stay as they were.
  if (fstat(fd, &st) != 0) {
    close(fd);
    return;
  }
  if (!S_ISREG(st.st_mode) || st.st_size > kMaxRegistryFileSize) {
    close(fd);
    Refuse();
    return;
  }
  FileIdentity identity = IdentityOf(st);
  // An unchanged identity skips reading and parsing.
  if (s.loaded && identity == s.identity) {
    close(fd);
    return;
  }
  std::string text;
  char buffer[8192];
  bool ok = true;
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // The file grew past the limit while it was read.
    if (text.size() > static_cast<size_t>(kMaxRegistryFileSize)) {
      close(fd);
      Refuse();
      return;
    }
  }
  close(fd);
  if (!ok) return;  // keep what was known before
  s.keys = ParseRegFile(text);
  // Tidy runs here too, so a hand-written file with missing parent keys still lists them.
  Tidy(s.keys);
  s.identity = identity;
  s.loaded = true;
}

// On a first load the store starts empty; otherwise the keys read earlier stay available for
// reading. The message is printed at most once per store.
void RegistryStore::Refuse() {
  State& s = *state_;
  s.refused = true;
  if (!s.loaded) {
    s.keys.clear();
    s.loaded = true;
  }
  if (!s.refusalReported) {
    s.refusalReported = true;
    std::fprintf(stderr,
                 "settings: %s is not a regular file of at most %lld bytes; it is not read "
                 "and no setting is saved to it\n",
                 file_path_.c_str(), static_cast<long long>(kMaxRegistryFileSize));
  }
}

// The mutex comes first, then the parent directory, the lock and the refresh, so the copy being
// changed is the file's latest content. Another process following the same steps waits on the lock
// and cannot write between this refresh and the rename.
bool RegistryStore::Change(const std::function<bool(std::vector<RegFileKey>&)>& change) {
  std::lock_guard<std::mutex> guard(state_->mutex);
  if (!MakeDirectories(ParentDirectory(file_path_))) return false;
  FileLock lock(file_path_ + ".lock");
  if (!lock.held()) return false;
  RefreshLocked();
  // What stands in the file's place is left as it is.
  if (state_->refused) return false;
  std::vector<RegFileKey> keys = state_->keys;
  // A callback that returns false means there is nothing to do. The file is not touched and Change
  // returns false.
  if (!change(keys)) return false;
  Tidy(keys);
  std::string text = FormatRegFile(keys);
  // When a file exists and the new text equals what the cached keys format to, nothing is written.
  // A missing file is still created.
  if (state_->identity.present && text == FormatRegFile(state_->keys)) return true;
  if (!ReplaceFileAtomically(file_path_, text)) return false;
  state_->keys = std::move(keys);
  struct stat st;
  // The identity of the renamed file is recorded, so the next refresh does not read it again. If
  // stat fails, the identity is absent and the next refresh reads the file.
  state_->identity = stat(file_path_.c_str(), &st) == 0 ? IdentityOf(st) : FileIdentity{};
  return true;
}

bool RegistryStore::KeyExists(std::string_view key) {
  std::lock_guard<std::mutex> guard(state_->mutex);
  RefreshLocked();
  std::string path = FullKeyPath(key);
  // The root always exists, even in an empty store.
  return path == kRoot || FindKey(state_->keys, path) != nullptr;
}

bool RegistryStore::CreateKey(std::string_view key) {
  std::string path = FullKeyPath(key);
  if (path == kRoot) return true;
  // Tidy inside Change adds any missing parent keys of the new key.
  return Change([&](std::vector<RegFileKey>& keys) {
    if (FindKey(keys, path) == nullptr) keys.push_back(RegFileKey{path, {}});
    return true;
  });
}

std::optional<RegistryValue> RegistryStore::ReadValue(std::string_view key, std::string_view name) {
  std::lock_guard<std::mutex> guard(state_->mutex);
  RefreshLocked();
  RegFileKey* k = FindKey(state_->keys, FullKeyPath(key));
  if (k == nullptr) return std::nullopt;
  // Value names match ignoring case. The result is a copy of the cached value.
  RegFileValue* v = FindValue(*k, name);
  if (v == nullptr) return std::nullopt;
  return v->value;
}

namespace {

bool PutValue(std::vector<RegFileKey>& keys, const std::string& path, std::string_view name,
              RegistryValue value) {
  if (path == kRoot) return false;  // the root holds no values of its own here
  RegFileKey* k = FindKey(keys, path);
  if (k == nullptr) {
    keys.push_back(RegFileKey{path, {}});
    k = &keys.back();
  }
  // An existing name, in any case, is overwritten and keeps its first spelling.
  if (RegFileValue* v = FindValue(*k, name)) {
    v->value = std::move(value);
  } else {
    k->values.push_back(RegFileValue{std::string(name), std::move(value)});
  }
  return true;
}

}  // namespace

bool RegistryStore::WriteText(std::string_view key, std::string_view name, std::string_view text) {
  // A line break would split the value across lines of the .reg text, so such text is refused.
  if (text.find_first_of("\r\n") != std::string_view::npos) return false;
  std::string path = FullKeyPath(key);
  RegistryValue value{RegistryType::kText, std::string(text), 0};
  return Change([&](std::vector<RegFileKey>& keys) { return PutValue(keys, path, name, value); });
}

bool RegistryStore::WriteDword(std::string_view key, std::string_view name, uint32_t dword) {
  std::string path = FullKeyPath(key);
  RegistryValue value{RegistryType::kDword, "", dword};
  return Change([&](std::vector<RegFileKey>& keys) { return PutValue(keys, path, name, value); });
}

std::vector<std::string> RegistryStore::SubkeyNames(std::string_view key) {
  std::lock_guard<std::mutex> guard(state_->mutex);
  RefreshLocked();
  // Only direct children count: paths that start with the key plus '\' and contain no further
  // separator. For key "Software", ...\Software\Zarnik gives "Zarnik", while
  // ...\Software\Zarnik\Valdo gives nothing. Tidy on load makes sure such intermediate keys exist.
  std::string prefix = FullKeyPath(key) + '\\';
  std::vector<std::string> names;
  for (const RegFileKey& k : state_->keys) {
    if (k.path.size() <= prefix.size()) continue;
    if (!EqualsIgnoreAsciiCase(std::string_view(k.path).substr(0, prefix.size()), prefix)) continue;
    std::string_view rest = std::string_view(k.path).substr(prefix.size());
    if (rest.find('\\') == std::string_view::npos) names.emplace_back(rest);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return NameLess(a, b); });
  return names;
}

std::vector<std::string> RegistryStore::ValueNames(std::string_view key) {
  std::lock_guard<std::mutex> guard(state_->mutex);
  RefreshLocked();
  std::vector<std::string> names;
  if (RegFileKey* k = FindKey(state_->keys, FullKeyPath(key))) {
    // Names come in stored order, unsorted, with an empty name for the default value.
    for (const RegFileValue& v : k->values) names.push_back(v.name);
  }
  return names;
}

bool RegistryStore::DeleteValue(std::string_view key, std::string_view name) {
  std::string path = FullKeyPath(key);
  return Change([&](std::vector<RegFileKey>& keys) {
    RegFileKey* k = FindKey(keys, path);
    // A missing key or value returns false, so Change writes nothing.
    if (k == nullptr) return false;
    auto& values = k->values;
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const RegFileValue& v) { return EqualsIgnoreAsciiCase(v.name, name); });
    if (it == values.end()) return false;
    values.erase(it);
    return true;
  });
}

bool RegistryStore::DeleteKey(std::string_view key) {
  std::string path = FullKeyPath(key);
  if (path == kRoot) return false;
  return Change([&](std::vector<RegFileKey>& keys) {
    size_t before = keys.size();
    // Removes the key and every key below it, but not siblings that only share a prefix. The
    // result is false when nothing matched.
    std::erase_if(keys, [&](const RegFileKey& k) { return IsKeyPathWithin(k.path, path); });
    return keys.size() != before;
  });
}

std::string DefaultRegistryPath() {
  // A non-empty RUREREDADED_REGISTRY wins; an empty one is treated as unset.
  if (const char* env = std::getenv("RUREREDADED_REGISTRY"); env != nullptr && *env != '\0') return env;
  return ConfigDirectory() + "/rureredaded/registry.reg";
}

// The path is read on every call, so a changed variable yields another store. The map is never
// freed, so references returned here stay valid for the whole program.
RegistryStore& Registry() {
  static std::mutex mutex;
  static auto* stores = new std::map<std::string, std::unique_ptr<RegistryStore>>();
  std::string path = DefaultRegistryPath();
  std::lock_guard<std::mutex> guard(mutex);
  std::unique_ptr<RegistryStore>& store = (*stores)[path];
  if (!store) store = std::make_unique<RegistryStore>(path);
  return *store;
}

}  // namespace platform
