#include "driver/frame/binding.h"

#include <fstream>

#include "driver/expr/udf_registry.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/exports.h"
#include "driver/frame/function_table.h"
#include "platform/dynamic_library.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace qrd {
namespace {

constexpr const char* kUserFunctionFileName = "QRDNTX.UDF";

char g_decimal = '.';
char g_thousands = ',';
int g_loadCount = 0;
std::string g_userFunctionFile;

char FirstCharacter(const std::string& text, char fallback) {
  return text.empty() ? fallback : text[0];
}

// The name of the first [section] of an ini file, empty when there is none.
std::string FirstSection(const std::string& path) {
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

char DecimalSeparator() { return g_decimal; }
char ThousandsSeparator() { return g_thousands; }
int LoadCount() { return g_loadCount; }
const std::string& UserFunctionFile() { return g_userFunctionFile; }

std::string LocateUserFunctionFile(const char* directory) {
  if (directory != nullptr && directory[0] != '\0') {
    return std::string(directory) + kUserFunctionFileName;
  }
  std::string module = platform::ModuleFileName(reinterpret_cast<const void*>(&LoadFuncTable));
  auto slash = module.find_last_of('/');
  if (slash != std::string::npos) {
    std::string besideLibrary = module.substr(0, slash + 1) + kUserFunctionFileName;
    std::string section = FirstSection(besideLibrary);
    if (!section.empty() &&
        !platform::GetPrivateProfileString(section, "DLLName", "", besideLibrary).empty()) {
      return besideLibrary;
    }
  }
  return platform::WindowsDirectory() + "/" + kUserFunctionFileName;
}

}  // namespace qrd

QRD_EXPORT uint32_t QRD_CALL LoadFuncTable(EngineServices* services, const char* directory) {
  qrd::g_decimal = qrd::FirstCharacter(platform::GetProfileString("intl", "sDecimal", "."), '.');
  qrd::g_thousands =
      qrd::FirstCharacter(platform::GetProfileString("intl", "sThousand", ","), ',');
  qrd::SetEngine(services);
  ++qrd::g_loadCount;
  if (!qrd::g_userFunctionFile.empty()) return 1;
  qrd::g_userFunctionFile = qrd::LocateUserFunctionFile(directory);
  qrd::expr::LoadUserFunctionRegistry(qrd::g_userFunctionFile);
  return 1;
}

QRD_EXPORT uint32_t QRD_CALL IsServerLoaded(uint32_t) { return 0; }

QRD_EXPORT int32_t QRD_CALL FreeFuncTable() { return --qrd::g_loadCount; }
