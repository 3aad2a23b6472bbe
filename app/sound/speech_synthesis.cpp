/*
 * Wraps the process-wide espeak-ng engine. It is initialized once on first use in synchronous
 * mode, and a callback appends each synthesized block to the vector that the shared state's sink
 * points at during a call. Synthesize holds one mutex around starting, voice selection, synthesis
 * and resetting the sink, then trims the quiet edges. VoiceForLanguage maps dictionary language
 * names to voices, and SpeakableText reduces an entry to the words to pronounce.
 */
#include "app/sound/speech_synthesis.h"

#include <espeak-ng/speak_lib.h>

#include <cstdlib>
#include <mutex>

#include "formats/dictionary/text_notes.h"

namespace rure::sound {
namespace {

// Samples within this distance of zero count as silence when trimming.
constexpr int kSilenceThreshold = 300;
// About 10 ms kept before and after the speech.
constexpr std::size_t kMarginFrames = 220;

std::mutex& SpeechLock() {
  static std::mutex lock;
  return lock;
}

// Shared by all calls under SpeechLock; espeak_Synth is given no user data, so the callback
// reaches the target vector only through this static.
struct SpeechState {
  bool tried = false;
  int sampleRate = 0;  // 0: espeak-ng could not start
  std::string voice;   // the voice set last
  std::vector<int16_t>* sink = nullptr;
};

SpeechState& State() {
  static SpeechState state;
  return state;
}

// Returning 0 lets espeak-ng continue; samples that arrive while no sink is set are dropped.
int Collect(short* samples, int count, espeak_EVENT*) {
  SpeechState& state = State();
  if (samples != nullptr && count > 0 && state.sink != nullptr) {
    state.sink->insert(state.sink->end(), samples, samples + count);
  }
  return 0;
}

bool Start(SpeechState& state) {
  // Initialization is tried only once: if it fails, sampleRate stays 0 and every later call fails
  // without retrying.
  if (!state.tried) {
    state.tried = true;
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                       espeakINITIALIZE_DONT_EXIT);
    if (rate > 0) {
      state.sampleRate = rate;
      espeak_SetSynthCallback(Collect);
    }
  }
  return state.sampleRate > 0;
}

bool SelectVoice(SpeechState& state, std::string_view voice) {
  // The last voice that was set successfully is cached, so repeated calls with the same voice skip
  // espeak_SetVoiceByProperties; a failed change keeps the old cached voice.
  if (state.voice == voice) return true;
  espeak_VOICE wanted{};
  const std::string language(voice);
  wanted.languages = language.c_str();
  if (espeak_SetVoiceByProperties(&wanted) != EE_OK) return false;
  state.voice = language;
  return true;
}

}  // namespace

std::string VoiceForLanguage(std::string_view languageName) {
  static const std::pair<std::string_view, std::string_view> kVoices[] = {
      {"Deutsch", "de"},       {"Englisch", "en-gb"},       {"Franz\xF6sisch", "fr-fr"},
      {"Italienisch", "it"},   {"Spanisch", "es"},          {"Schwedisch", "sv"},
      {"Niederl\xE4ndisch", "nl"}, {"Latein", "la"},
  };
  // Exact byte comparison of the Windows-1252 name with no case folding, so any other spelling
  // gets the empty voice.
  for (const auto& [name, voice] : kVoices) {
    if (languageName == name) return std::string(voice);
  }
  return {};
}

std::string SpeakableText(std::string_view ansiText) {
  std::string text = dictionary::RemoveNotes(ansiText, '(', ')');
  text = dictionary::RemoveNotes(text, '[', ']');
  text = dictionary::RemoveNotes(text, '{', '}');
  const std::size_t slash = text.find('/');
  // Cut after the notes are gone, keeping only the first of slash-separated forms: "amo/avi/atum
  // (I)" becomes "amo".
  if (slash != std::string::npos) text.resize(slash);
  return dictionary::TidyBlanks(text);
}

PcmClip Synthesize(std::string_view utf8Text, std::string_view voice) {
  PcmClip clip;
  // Checked before locking, so empty input never starts espeak-ng.
  if (voice.empty() || utf8Text.empty()) return clip;
  std::lock_guard<std::mutex> guard(SpeechLock());
  SpeechState& state = State();
  if (!Start(state) || !SelectVoice(state, voice)) return clip;
  const std::string text(utf8Text);
  // The sink is set only while the lock is held, so only this clip receives samples, and it is
  // cleared again before any return.
  state.sink = &clip.samples;
  // The length counts the terminating NUL; in synchronous mode the callback has delivered all
  // samples once espeak_Synchronize returns.
  const espeak_ERROR result = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                           espeakCHARS_UTF8, nullptr, nullptr);
  espeak_Synchronize();
  state.sink = nullptr;
  // On a synthesis error any samples collected are discarded.
  if (result != EE_OK) return {};
  clip.sampleRate = state.sampleRate;
  clip.channels = 1;
  return TrimSilence(std::move(clip), kSilenceThreshold, kMarginFrames);
}

PcmClip TrimSilence(PcmClip clip, int threshold, std::size_t marginFrames) {
  // A channel count of 0 is treated as mono so that frames are defined.
  const std::size_t channels = clip.channels > 0 ? clip.channels : 1;
  const std::size_t frames = clip.samples.size() / channels;
  auto loud = [&](std::size_t frame) {
    for (std::size_t c = 0; c < channels; ++c) {
      if (std::abs(static_cast<int>(clip.samples[frame * channels + c])) > threshold) return true;
    }
    return false;
  };
  std::size_t first = 0;
  while (first < frames && !loud(first)) ++first;
  // No loud frame at all means the clip is pure silence and comes back empty, keeping its rate and
  // channels.
  if (first == frames) {
    clip.samples.clear();
    return clip;
  }
  std::size_t end = frames;
  while (end > first && !loud(end - 1)) --end;
  // Traced with the test: 1000 quiet frames, 50 loud and 2000 quiet with a margin of 10 give first
  // 1000 and end 1050, widened to 990 and 1060, so 70 frames stay.
  first = first > marginFrames ? first - marginFrames : 0;
  end = std::min(frames, end + marginFrames);
  clip.samples = std::vector<int16_t>(clip.samples.begin() + first * channels,
                                      clip.samples.begin() + end * channels);
  return clip;
}

}  // namespace rure::sound
