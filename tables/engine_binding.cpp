/*
 * Loads the table engine at run time and keeps one process-wide binding: the library handle, the
 * pointer table and the names that failed to resolve. Strict binding adopts a library only when it
 * exports every name; otherwise it releases the library and calls EndProgram. Lenient binding
 * adopts whatever resolves and remembers what is missing. Both return early once a library is
 * bound, so the first binding stays until UnloadEngine resets it, and Engine() binds strictly on
 * first use, throwing when the fatal handler returns.
 */
#include "tables/engine_binding.h"

#include "platform/dynamic_library.h"
#include "tables/fatal_exit.h"
#include "tables/orrery_error.h"

namespace orrery {
namespace {

// A non-null library is the only sign that an engine is bound.
struct BoundEngine {
  void* library = nullptr;
  EngineApi api;
  std::vector<std::string> missing;
};

BoundEngine& Bound() {
  static BoundEngine bound;
  return bound;
}

// Cuts at the last slash or backslash, so "C:\Programme\QRD60.DLL" gives "QRD60.DLL" and a bare
// name comes back unchanged.
std::string_view FileNameOf(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<std::string> EngineFunctionNames() {
  std::vector<std::string> names;
#define ORRERY_ENGINE_NAME(result, name, params) names.emplace_back(#name);
  ORRERY_ENGINE_FUNCTIONS(ORRERY_ENGINE_NAME)
#undef ORRERY_ENGINE_NAME
  return names;
}

namespace {

void Adopt(void* library, const EngineApi& api, std::vector<std::string> missing) {
  BoundEngine& bound = Bound();
  bound.library = library;
  bound.api = api;
  bound.missing = std::move(missing);
  // Checked because a lenient binding may lack qm_SetStringType.
  if (bound.api.qm_SetStringType != nullptr) bound.api.qm_SetStringType(1);
}

}  // namespace

std::string EngineLoadFailureMessage(std::string_view path) {
  return "Unable to load required Orrery DLL: " + std::string(FileNameOf(path));
}

std::vector<std::string> BindFunctions(void* library, EngineApi* api) {
  std::vector<std::string> missing;
// Looks up each name and casts the result to that entry's pointer type; a null result records the
// name as missing.
#define ORRERY_ENGINE_BIND(result, name, params)                                   \
  api->name = reinterpret_cast<result(*) params>(platform::GetProcAddress(library, #name)); \
  if (api->name == nullptr) missing.emplace_back(#name);
  ORRERY_ENGINE_FUNCTIONS(ORRERY_ENGINE_BIND)
#undef ORRERY_ENGINE_BIND
  return missing;
}

bool EngineBound() { return Bound().library != nullptr; }

bool BindEngineStrictly(std::string_view path) {
  if (EngineBound()) return true;
  void* library = platform::LoadLibrary(path);
  EngineApi api;
  if (library != nullptr && BindFunctions(library, &api).empty()) {
    Adopt(library, api, {});
    return true;
  }
  // Released before EndProgram, so a fatal handler that returns leaves nothing bound, and false is
  // returned.
  if (library != nullptr) platform::FreeLibrary(library);
  EndProgram(EngineLoadFailureMessage(path));
  return false;
}

std::vector<std::string> BindEngineLeniently(std::string_view path) {
  // After a strict binding the stored list is empty.
  if (EngineBound()) return Bound().missing;
  void* library = platform::LoadLibrary(path);
  // A library that does not load binds nothing and reports every name as missing.
  if (library == nullptr) return EngineFunctionNames();
  EngineApi api;
  std::vector<std::string> missing = BindFunctions(library, &api);
  Adopt(library, api, missing);
  return missing;
}

const EngineApi& Engine() {
  // When strict binding returns false, the fatal handler has returned, so the missing engine is
  // raised as an error.
  if (!EngineBound() && !BindEngineStrictly()) {
    throw EOrreryError(EngineLoadFailureMessage(kEngineLibraryName));
  }
  return Bound().api;
}

EngineApi& EngineForTesting() { return Bound().api; }

void UnloadEngine() {
  BoundEngine& bound = Bound();
  if (bound.library == nullptr) return;
  platform::FreeLibrary(bound.library);
  // Resetting to a default BoundEngine nulls every pointer and clears the missing names, so
  // EngineBound() is false again.
  bound = BoundEngine{};
}

}  // namespace orrery
