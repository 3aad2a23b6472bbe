// Temporary files: a two-character prefix and six digits from the clock, in
// the system's temporary directory, created so that an existing file is
// never touched.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "driver/files/file_layer.h"
#include "driver/frame/errors.h"

namespace qrd::files {
namespace {

constexpr int kTemporaryAttempts = 100;
constexpr unsigned kNumberRange = 1000000;  // six decimal digits

std::string TemporaryDirectory() {
  const char* directory = std::getenv("TMPDIR");
  std::string result = (directory != nullptr && directory[0] != '\0') ? directory : "/tmp";
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

}  // namespace

FileObject* CreateTemporary(char* nameBuffer) {
  std::string prefix;
  for (int i = 0; i < 2 && nameBuffer[i] != '\0'; ++i) prefix += nameBuffer[i];
  const std::string directory = TemporaryDirectory();
  const auto start = static_cast<unsigned>(std::time(nullptr) % kNumberRange);
  std::string path;
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06u", (start + attempt) % kNumberRange);
    path = directory + "/" + prefix + digits;
    FileObject* file = Open(path.c_str(), kCreateNew | kQuiet, nameBuffer, 0);
    if (file != nullptr) return file;
  }
  RaiseErrorText(kErrFileCreate, path.c_str());
  return nullptr;
}

}  // namespace qrd::files
