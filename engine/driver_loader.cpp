/*
 * Binds the driver library once and keeps it in g_driver for the rest of the process. Get looks
 * for the library beside this one, then on the search path, resolves both exports, hands the
 * engine's services to LoadFuncTable and only then fetches the function table. Each failure frees
 * the library, raises an error and leaves g_driver null, so a later Get tries again. String reads
 * texts from the bound library's string table.
 */
#include "engine/driver_loader.h"

#include <string>

#include "engine/errors.h"
#include "engine/services.h"
#include "platform/dynamic_library.h"
#include "platform/module_strings.h"

namespace qm {
namespace {

constexpr const char* kDriverFileName = "libqrdntx60.so";

using LoadFuncTableFn = uint32_t(QRD_CALL*)(EngineServices*, const char*);
using GetFuncTableFn = FuncAddr*(QRD_CALL*)();

Driver* g_driver = nullptr;

// The directory of this library, with a trailing slash; empty when unknown.
std::string OwnDirectory() {
  // The address of a function in this library identifies its own file.
  std::string self = platform::ModuleFileName(reinterpret_cast<const void*>(&OwnDirectory));
  auto slash = self.find_last_of('/');
  return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

void* OpenDriverLibrary() {
  std::string directory = OwnDirectory();
  if (!directory.empty()) {
    void* beside = platform::LoadLibrary(directory + kDriverFileName);
    if (beside != nullptr) return beside;
  }
  // Also reached when the own directory is unknown or the library is not beside it.
  return platform::LoadLibrary(kDriverFileName);
}

}  // namespace

Driver* Driver::IfLoaded() { return g_driver; }

Driver* Driver::Get() {
  if (g_driver != nullptr) return g_driver;
  void* library = OpenDriverLibrary();
  if (library == nullptr) {
    RaiseError(kErrDriverNotFound, nullptr);
    return nullptr;
  }
  auto load = reinterpret_cast<LoadFuncTableFn>(platform::GetProcAddress(library, "LoadFuncTable"));
  auto get = reinterpret_cast<GetFuncTableFn>(platform::GetProcAddress(library, "GetFuncTable"));
  // Both exports must exist before either is called.
  if (load == nullptr || get == nullptr) {
    platform::FreeLibrary(library);
    RaiseError(kErrDriverLoad, nullptr);
    return nullptr;
  }
  // The result of LoadFuncTable is not checked; only a null table from GetFuncTable counts as
  // failure.
  load(Services(), "");
  FuncAddr* table = get();
  if (table == nullptr) {
    platform::FreeLibrary(library);
    RaiseError(kErrDriverLoad, nullptr);
    return nullptr;
  }
  // From here on Get returns this object without loading again.
  g_driver = new Driver(library, table);
  return g_driver;
}

const char* Driver::String(uint32_t id) const {
  return platform::LoadModuleString(library_, id);
}

}  // namespace qm
