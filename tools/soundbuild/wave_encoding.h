// RIFF WAVE images of recordings, as a sound table's WAVE field stores them:
// 16-bit PCM, or Microsoft ADPCM (about a quarter of the size), written into
// memory by libsndfile.
#pragma once

#include <string>

#include "app/sound/wave_decoding.h"

namespace rure::soundbuild {

enum class WaveEncoding { kPcm16, kMsAdpcm };

// The WAVE image of the clip; empty when libsndfile refuses it.
std::string EncodeWave(const sound::PcmClip& clip, WaveEncoding encoding);

}  // namespace rure::soundbuild
