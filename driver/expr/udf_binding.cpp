/*
 * On its first call, LoadFuncTable finds the user-function registry file, loads it and keeps its
 * path for the rest of the process; later calls only bind the engine services again. The path
 * comes from a given directory, else from a file beside this library whose first section names a
 * DLLName, else from the Windows directory.
 */
#include "driver/expr/udf_binding.h"

#include <fstream>

#include "driver/expr/udf_registry.h"
#include "driver/frame/binding.h"
#include "driver/frame/exports.h"
#include "platform/dynamic_library.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace qrd::expr {
namespace {

constexpr const char* kUserFunctionFileName = "QRDNTX.UDF";

std::string g_userFunctionFile;

// The name of the first [section] of an ini file, empty when there is none.
std::string FirstSection(const std::string& path) {
  // A file that is missing or unreadable makes the first getline fail, which gives an empty name.
  // Otherwise the first line holding a '[' before a ']' decides.
  std::ifstream in(platform::ResolvePath(path));
  std::string line;
  while (std::getline(in, line)) {
    auto open = line.find('[');
    auto close = line.find(']');
    if (open != std::string::npos && close != std::string::npos && close > open) {
      return line.substr(open + 1, close - open - 1);
    }
  }
  return {};
}

}  // namespace

const std::string& UserFunctionFile() { return g_userFunctionFile; }

std::string LocateUserFunctionFile(const char* directory) {
  if (directory != nullptr && directory[0] != '\0') {
    // The directory is joined as given, so it must end with a separator: "C:\APP\" gives
    // "C:\APP\QRDNTX.UDF".
    return std::string(directory) + kUserFunctionFileName;
  }
  // The address of an exported function of this library identifies the module file it was loaded
  // from.
  std::string module = platform::ModuleFileName(reinterpret_cast<const void*>(&LoadFuncTable));
  auto slash = module.find_last_of('/');
  if (slash != std::string::npos) {
    std::string besideLibrary = module.substr(0, slash + 1) + kUserFunctionFileName;
    std::string section = FirstSection(besideLibrary);
    // The file beside the library is used only when its first section has a non-empty DLLName.
    if (!section.empty() &&
        !platform::GetPrivateProfileString(section, "DLLName", "", besideLibrary).empty()) {
      return besideLibrary;
    }
  }
  return platform::WindowsDirectory() + "/" + kUserFunctionFileName;
}

}  // namespace qrd::expr

QRD_EXPORT uint32_t QRD_CALL LoadFuncTable(EngineServices* services, const char* directory) {
  qrd::BindEngine(services);
  // A path that is already set marks the registry as handled, and the function returns 1 in every
  // case.
  if (!qrd::expr::g_userFunctionFile.empty()) return 1;
  qrd::expr::g_userFunctionFile = qrd::expr::LocateUserFunctionFile(directory);
  qrd::expr::LoadUserFunctionRegistry(qrd::expr::g_userFunctionFile);
  return 1;
}

QRD_EXPORT uint32_t QRD_CALL IsServerLoaded(uint32_t) { return 0; }

QRD_EXPORT int32_t QRD_CALL FreeFuncTable() { return qrd::UnbindEngine(); }
