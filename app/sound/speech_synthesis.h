// Spoken words made on the spot with libespeak-ng, in the process itself:
// the sound-table builder makes its recordings with it, and the program
// speaks a part that has no recording with it when live synthesis is on.
// espeak-ng keeps one process-wide state, so calls take turns.
#pragma once

#include <string>
#include <string_view>

#include "app/sound/wave_decoding.h"

namespace rure::sound {

// The espeak-ng voice of a dictionary language, by its display name
// (Windows-1252, as the registry's TextM and TextF hold it: "Deutsch",
// "Englisch", "Franz\xF6sisch" ...); empty for a language without a voice.
std::string VoiceForLanguage(std::string_view languageName);

// The words of a dictionary word or result-line part (Windows-1252) as they
// are spoken: without notes in parentheses, brackets and braces, only the
// form before a "/" ("amo/avi/atum" speaks "amo"), blanks tidied.
std::string SpeakableText(std::string_view ansiText);

// The words of `utf8Text` spoken by `voice` as 16-bit mono PCM at espeak's
// rate (22,050 Hz), with the silence before and after the speech removed.
// An empty clip when espeak-ng or the voice is not available.
PcmClip Synthesize(std::string_view utf8Text, std::string_view voice);

// The clip without its leading and trailing frames whose samples all stay
// within +-threshold, keeping `marginFrames` of them at either end.
PcmClip TrimSilence(PcmClip clip, int threshold, std::size_t marginFrames);

}  // namespace rure::sound
