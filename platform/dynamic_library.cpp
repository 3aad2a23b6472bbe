/*
 * Wraps dlopen, dlsym and dlclose in Windows-style calls that record each failure's message in one
 * process-wide string guarded by a mutex, so LastLibraryError reports the latest failure from any
 * thread. LoadLibrary turns Windows-style names into file paths first, and ModuleFileName walks
 * the loaded objects' segments to find which one holds an address.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>
#include <link.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "platform/paths.h"

namespace platform {
namespace {

std::mutex& ErrorMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& LastError() {
  static std::string error;
  return error;
}

void RememberError(std::string text) {
  std::lock_guard<std::mutex> guard(ErrorMutex());
  LastError() = std::move(text);
}

// dlerror can return null when no error is pending, hence the fallback text.
void RememberDlError() {
  const char* text = dlerror();
  RememberError(text != nullptr ? text : "unknown error");
}

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // An unreadable link gives an empty path; DirectoryOf then yields ".", so a bare name is tried
  // in the current directory twice.
  if (n <= 0) return "";
  return std::string(buffer, static_cast<size_t>(n));
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A name is bare when it has no slash, no backslash and no drive colon in second place: "mod.so"
// is bare, "C:mod.so" and "lib\mod.so" are not.
bool IsBareName(std::string_view path) {
  return path.find_first_of("/\\") == std::string_view::npos && !(path.size() >= 2 && path[1] == ':');
}

struct ModuleSearch {
  uintptr_t address;
  bool found;
  std::string name;
};

// Finds the loaded object with a segment that holds the address.
int VisitModule(dl_phdr_info* info, size_t, void* data) {
  auto* search = static_cast<ModuleSearch*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    // Subtracting before comparing keeps the segment's end from overflowing; returning 1 stops
    // dl_iterate_phdr at the first match.
    if (search->address >= start && search->address - start < segment.p_memsz) {
      search->found = true;
      search->name = info->dlpi_name != nullptr ? info->dlpi_name : "";
      return 1;
    }
  }
  return 0;
}

}  // namespace

void* LoadLibrary(std::string_view path) {
  if (path.empty()) {
    RememberError("empty library name");
    return nullptr;
  }
  std::string file;
  if (IsBareName(path)) {
    for (const std::string& dir : {DirectoryOf(ExecutablePath()), std::string(".")}) {
      std::string candidate = ResolvePath(dir + "/" + std::string(path));
      if (IsRegularFile(candidate)) {
        file = candidate;
        break;
      }
    }
    if (file.empty()) file = std::string(path);  // left to the system's search
  } else {
    file = ResolvePath(path);
    // dlopen reads a name without a slash as a search name; keep it a path.
    if (file.find('/') == std::string::npos) file = "./" + file;
  }
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) RememberDlError();
  return handle;
}

void* GetProcAddress(void* library, const char* name) {
  if (name == nullptr) return nullptr;
  // Clears any pending error so that the message read after a failed dlsym belongs to this lookup.
  dlerror();
  void* address = dlsym(library != nullptr ? library : RTLD_DEFAULT, name);
  if (address == nullptr) RememberDlError();
  return address;
}

bool FreeLibrary(void* library) {
  if (library == nullptr) {
    RememberError("null library handle");
    return false;
  }
  if (dlclose(library) == 0) return true;
  RememberDlError();
  return false;
}

std::string LastLibraryError() {
  std::lock_guard<std::mutex> guard(ErrorMutex());
  return LastError();
}

std::string ModuleFileName(const void* address) {
  if (address == nullptr) return ExecutablePath();
  ModuleSearch search{reinterpret_cast<uintptr_t>(address), false, ""};
  dl_iterate_phdr(VisitModule, &search);
  if (!search.found) return "";
  // The program itself is listed without a name.
  if (search.name.empty()) return ExecutablePath();
  char resolved[PATH_MAX];
  // realpath makes the name absolute and resolves links; if that fails, the name is returned as
  // the loader listed it.
  if (realpath(search.name.c_str(), resolved) != nullptr) return resolved;
  return search.name;
}

}  // namespace platform
