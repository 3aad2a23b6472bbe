// Recordings come from sound tables on any medium: a WAVE image of any bytes
// decodes to samples or to an error, never to a crash, and what it gives is
// whole frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/sound/wave_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rure::sound::DecodedWave wave =
      rure::sound::DecodeWave(std::string_view(reinterpret_cast<const char*>(data), size));
  if (wave.error.empty()) {
    if (wave.clip.channels < 1 || wave.clip.samples.size() % wave.clip.channels != 0) abort();
    // The player converts rates for a file output; that must hold too.
    (void)rure::sound::Resampled(wave.clip, 22050);
  }
  return 0;
}
