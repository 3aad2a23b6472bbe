// Writing a sound table through the table engine: the fields INR (recording
// number) and WAVE (the recording's WAVE image as a blob), then the tag INR.
#pragma once

#include <cstdint>
#include <string>

namespace rure::soundbuild {

class SoundTableWriter {
 public:
  SoundTableWriter() = default;
  ~SoundTableWriter();
  SoundTableWriter(const SoundTableWriter&) = delete;
  SoundTableWriter& operator=(const SoundTableWriter&) = delete;

  // Creates the table at path (replacing it and its tag list); it is the
  // selected table until Finish. An empty text on success, else the problem.
  std::string Create(const std::string& path);
  // Appends one recording.
  std::string Append(int32_t number, const std::string& waveImage);
  // Builds the tag INR (the file INR.NTX beside the table) and closes.
  std::string Finish();

  int64_t BytesStored() const { return bytes_; }

 private:
  std::string path_;
  int32_t area_ = 0;
  int64_t bytes_ = 0;
};

}  // namespace rure::soundbuild
