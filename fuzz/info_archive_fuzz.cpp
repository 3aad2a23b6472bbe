// The info archive reader on arbitrary bytes: it must refuse with a numbered
// error instead of crashing, and extraction must never write outside its
// target directory.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/online/safe_extraction.h"

namespace {

const std::filesystem::path& Sandbox() {
  static const std::filesystem::path sandbox = [] {
    const char* tmp = getenv("TMPDIR");
    std::filesystem::path base = tmp && *tmp ? tmp : "/tmp";
    base /= "info_archive_fuzz." + std::to_string(getpid());
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "target");
    return base;
  }();
  return sandbox;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& sandbox = Sandbox();
  const std::filesystem::path target = sandbox / "target";
  const std::vector<uint8_t> bytes(data, data + size);
  const rure::online::ArchiveStatus status = rure::online::ExtractInfoArchiveBytes(
      bytes, "fuzz.gz", target.string(), {.archiveBytes = 1 << 20, .totalBytes = 4 << 20});
  if (!status.ok() && (status.error == rure::online::ArchiveError::kNone || status.message.empty())) {
    abort();  // a refusal without its number or message
  }
  // Nothing but the target directory may exist beside it.
  for (const auto& item : std::filesystem::directory_iterator(sandbox)) {
    if (item.path().filename() != "target") {
      std::fprintf(stderr, "written outside the target: %s\n", item.path().c_str());
      abort();
    }
  }
  std::error_code error;
  for (const auto& item : std::filesystem::directory_iterator(target)) {
    std::filesystem::remove_all(item.path(), error);
  }
  return 0;
}
