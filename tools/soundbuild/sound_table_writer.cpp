/*
 * Writes one sound table through the table engine in three steps that must come in order: Create,
 * any number of Append calls, then Finish. Each call selects the writer's own work area first,
 * since the engine acts on the selected area. Each step returns an empty string on success or a
 * message with the engine's error text and code, and the destructor closes a table that Finish
 * never closed.
 */
#include "tools/soundbuild/sound_table_writer.h"

#include <filesystem>

#include "app/sound/sound_table.h"
#include "engine/qrd60.h"
#include "platform/file_names.h"
#include "platform/paths.h"

namespace rure::soundbuild {
namespace {

namespace fs = std::filesystem;

// Recording numbers up to 99,999,999.
constexpr uint16_t kNumberWidth = 8;
constexpr uint16_t kMemoWidth = 10;

std::string EngineFailure(const std::string& what) {
  return what + ": " + (qm_ErrorText() ? qm_ErrorText() : "unknown error") + " (" +
         std::to_string(qm_ErrorCode()) + ")";
}

}  // namespace

SoundTableWriter::~SoundTableWriter() {
  if (area_ > 0) {
    qm_Select(area_);
    qm_Close();
  }
}

// The .TAG and .DBT companions and the INR.NTX tag file of an earlier table are removed first, so
// the new table starts with no stale blobs or tag.
std::string SoundTableWriter::Create(const std::string& path) {
  path_ = path;
  std::error_code ignored;
  for (const char* extension : {".TAG", ".DBT"}) {
    fs::remove(platform::ResolvePath(platform::CompanionName(path, extension)), ignored);
  }
  fs::remove(fs::path(path).parent_path() / (std::string(sound::kRecordingNumberTag) + ".NTX"),
             ignored);
  const QmFieldDef fields[] = {
      {sound::kRecordingNumberField, 'N', kNumberWidth, 0},
      {sound::kWaveField, 'M', kMemoWidth, 0},
  };
  qm_ClearError();
  area_ = qm_Create(path.c_str(), nullptr, 2, fields, QM_NSX);
  if (area_ < 1) {
    // A failed create leaves area_ at 0, so the destructor closes nothing.
    area_ = 0;
    return EngineFailure("cannot create " + path);
  }
  return {};
}

std::string SoundTableWriter::Append(int32_t number, const std::string& waveImage) {
  qm_Select(area_);
  const int32_t length = static_cast<int32_t>(waveImage.size());
  if (!qm_AppendBlank() ||
      !qm_PutField(sound::kRecordingNumberField, std::to_string(number).c_str()) ||
      qm_PutBlob(sound::kWaveField, waveImage.data(), length) != length) {
    return EngineFailure("cannot store recording " + std::to_string(number));
  }
  // bytes_ counts only the stored wave images, adding each length after the blob is written in
  // full.
  bytes_ += length;
  return {};
}

std::string SoundTableWriter::Finish() {
  qm_Select(area_);
  const std::string tag =
      (fs::path(path_).parent_path() / (std::string(sound::kRecordingNumberTag) + ".NTX")).string();
  // If commit or indexing fails the area stays open for the destructor; area_ is cleared before
  // the close result is checked, so it is never closed twice.
  if (!qm_Commit() || qm_IndexCreate(tag.c_str(), sound::kRecordingNumberField, nullptr, 0, 0) < 1) {
    return EngineFailure("cannot index " + path_);
  }
  const bool closed = qm_Close() != 0;
  area_ = 0;
  if (!closed) return EngineFailure("cannot close " + path_);
  return {};
}

}  // namespace rure::soundbuild
