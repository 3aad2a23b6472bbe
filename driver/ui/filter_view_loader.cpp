#include "driver/ui/filter_view_loader.h"

#include <dlfcn.h>

#include <string>

#include "driver/frame/error_codes.h"
#include "driver/frame/errors.h"

namespace qrd::ui {
namespace {

FilterViewRun g_testView = nullptr;
const char* g_testLibrary = nullptr;

// The directory of the library this code is in, with a final '/'.
std::string OwnDirectory() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OwnDirectory), &info) == 0 || info.dli_fname == nullptr) {
    return "";
  }
  std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

void SetFilterViewForTesting(FilterViewRun view) { g_testView = view; }
void SetFilterViewLibraryForTesting(const char* path) { g_testLibrary = path; }

FilterViewRun LoadFilterView() {
  if (g_testView != nullptr) return g_testView;
  if (g_testLibrary != nullptr) {
    void* library = dlopen(g_testLibrary, RTLD_NOW | RTLD_LOCAL);
    void* entry = library != nullptr ? dlsym(library, kFilterViewSymbol) : nullptr;
    if (entry == nullptr) RaiseErrorText(kErrDriverLoad, g_testLibrary);
    return reinterpret_cast<FilterViewRun>(entry);
  }
  // Loaded once and kept: a view library cannot be unloaded safely while its
  // toolkit keeps threads or registered types.
  static void* library = nullptr;
  if (library == nullptr) {
    const std::string beside = OwnDirectory() + kFilterViewLibrary;
    library = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) library = dlopen(kFilterViewLibrary, RTLD_NOW | RTLD_LOCAL);
  }
  void* entry = library != nullptr ? dlsym(library, kFilterViewSymbol) : nullptr;
  if (entry == nullptr) {
    RaiseErrorText(kErrDriverLoad, kFilterViewLibrary);
    return nullptr;
  }
  return reinterpret_cast<FilterViewRun>(entry);
}

}  // namespace qrd::ui
