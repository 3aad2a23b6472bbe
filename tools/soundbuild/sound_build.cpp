/*
 * Builds both sound tables of one dictionary, opened exclusively, in passes over its records. A
 * reading pass collects each entry's spoken form, recording key and stored number per side.
 * RecordSide then records ranked forms into each side's table until its limits are reached,
 * mapping keys to recording numbers. A numbering pass writes each entry's new number where it
 * differs. Any failure sets the error and closes the dictionary without committing.
 */
#include "tools/soundbuild/sound_build.h"

#include <unordered_map>
#include <vector>

#include "app/sound/speech_synthesis.h"
#include "engine/qrd60.h"
#include "formats/dictionary/entry_fields.h"
#include "platform/code_page.h"
#include "tools/soundbuild/sound_table_writer.h"
#include "tools/soundbuild/wave_encoding.h"
#include "tools/soundbuild/word_selection.h"

namespace rure::soundbuild {
namespace {

using dictionary::Side;

std::string EngineFailure(const std::string& what) {
  return what + ": " + (qm_ErrorText() ? qm_ErrorText() : "unknown error") + " (" +
         std::to_string(qm_ErrorCode()) + ")";
}

// A negative length from the engine yields an empty string; otherwise the buffer is read as
// null-terminated text.
std::string Field(const std::string& name) {
  char buffer[1024];
  const int32_t length = qm_GetField(name.c_str(), buffer, sizeof buffer);
  return length < 0 ? std::string() : std::string(buffer);
}

int32_t NumberField(const std::string& name) {
  double value = 0;
  // A field that cannot be read counts as 0, the same as "no recording"; fractions are cut off.
  return qm_GetFieldNumber(name.c_str(), &value) ? static_cast<int32_t>(value) : 0;
}

struct SideWords {
  std::vector<std::string> spoken;  // per entry
  std::vector<std::string> keys;    // their recording keys
  std::vector<int32_t> current;     // WW as stored
};

// Percentages reported only when they grow.
class PercentReporter {
 public:
  PercentReporter(const SoundProgress& progress, std::string stage)
      : progress_(progress), stage_(std::move(stage)) {}
  void Report(int64_t done, int64_t total) {
    // With a total of 0 the stage counts as 100. The callback runs whenever the percentage differs
    // from the last one. The progress function is held by reference, so it must outlive the
    // reporter.
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
    if (percent != last_ && progress_) progress_(stage_, percent);
    last_ = percent;
  }

 private:
  const SoundProgress& progress_;
  std::string stage_;
  int last_ = -1;
};

// Speaks the ranked forms until the side's budget is spent and writes the
// sound table. Fills `numbers` with the recording of each form.
std::string RecordSide(const SoundBuildRequest& request, Side side, const SideWords& words,
                       std::unordered_map<std::string, int32_t>& numbers, SideReport& report,
                       const SoundProgress& progress) {
  const bool mother = side == Side::kMother;
  const std::string voice =
      sound::VoiceForLanguage(mother ? request.motherLanguage : request.foreignLanguage);
  const std::string& path = mother ? request.motherTablePath : request.foreignTablePath;
  SoundTableWriter writer;
  if (std::string problem = writer.Create(path); !problem.empty()) return problem;
  PercentReporter reporter(progress, mother ? "side 1 recordings" : "side 2 recordings");
  // With no voice for the language nothing is spoken, but the table is still created and finished
  // with no recordings.
  if (!voice.empty()) {
    const std::vector<Candidate> ranked = RankCandidates(words.spoken);
    int32_t number = 0;
    for (const Candidate& candidate : ranked) {
      // The limits are checked before each recording, so the last recording may carry the stored
      // bytes past byteBudget.
      if (number >= request.maxRecordings || writer.BytesStored() >= request.byteBudget) break;
      const sound::PcmClip clip = sound::Resampled(
          sound::Synthesize(platform::AnsiToUtf8(candidate.text), voice), request.sampleRate);
      // A clip without samples, or one that fails to encode, is skipped without using up a number,
      // so the numbers run 1, 2, 3 with no gaps.
      if (clip.samples.empty()) continue;
      const int32_t next = number + 1;
      // With pcmEvery 10, numbers 1, 11, 21 and so on are PCM; a pcmEvery of 0 or less turns PCM
      // off.
      const bool pcm = request.pcmEvery > 0 && (next - 1) % request.pcmEvery == 0;
      const std::string image =
          EncodeWave(clip, pcm ? WaveEncoding::kPcm16 : WaveEncoding::kMsAdpcm);
      if (image.empty()) continue;
      if (std::string problem = writer.Append(next, image); !problem.empty()) return problem;
      number = next;
      // emplace keeps the first number given to a key, so a later candidate with the same key does
      // not replace it.
      numbers.emplace(candidate.key, number);
      report.pcm += pcm ? 1 : 0;
      // Progress is the larger share of the two limits. For example, 1,000 of 4,000 recordings is
      // 25 percent and 9 MiB of 18 is 50, so 50 is shown.
      reporter.Report(std::max<int64_t>(number * 100LL / request.maxRecordings,
                                        writer.BytesStored() * 100 / request.byteBudget),
                      100);
    }
    report.recordings = number;
  }
  report.waveBytes = writer.BytesStored();
  reporter.Report(100, 100);
  return writer.Finish();
}

}  // namespace

SoundBuildResult BuildSoundTables(const SoundBuildRequest& request, const SoundProgress& progress) {
  SoundBuildResult result;
  qm_ClearError();
  const int32_t area =
      qm_UseEx(request.dictionaryPath.c_str(), nullptr, QM_EXCLUSIVE, QM_NSX, 0);
  if (area < 1) {
    result.error = EngineFailure("cannot open " + request.dictionaryPath);
    return result;
  }
  auto fail = [&](std::string problem) {
    result.error = std::move(problem);
    qm_Select(area);
    qm_Close();
    return result;
  };
  qm_SetPassword(dictionary::kDictionaryPassword);
  qm_SetOrder(0);

  // Every entry's spoken forms and stored numbers.
  const Side sides[] = {Side::kMother, Side::kForeign};
  SideWords words[2];
  const int64_t total = qm_RecCount();
  {
    PercentReporter reporter(progress, "reading");
    for (int32_t record = 1; record <= total; ++record) {
      // Records are read by number from 1 to the count, so index record - 1 of each SideWords
      // vector belongs to that record in the later passes.
      if (!qm_Go(record)) return fail(EngineFailure("cannot read record " + std::to_string(record)));
      for (int s = 0; s < 2; ++s) {
        words[s].spoken.push_back(sound::SpeakableText(Field(dictionary::WordField(sides[s]))));
        words[s].keys.push_back(RecordingKey(words[s].spoken.back()));
        words[s].current.push_back(NumberField(dictionary::SoundField(sides[s])));
      }
      reporter.Report(record, total);
    }
  }

  std::unordered_map<std::string, int32_t> numbers[2];
  SideReport* reports[2] = {&result.mother, &result.foreign};
  for (int s = 0; s < 2; ++s) {
    reports[s]->entries = total;
    std::string problem = RecordSide(request, sides[s], words[s], numbers[s], *reports[s], progress);
    if (!problem.empty()) return fail(problem);
  }

  // Each entry gets the recording of its word on each side.
  qm_Select(area);
  PercentReporter reporter(progress, "numbering");
  for (int32_t record = 1; record <= total; ++record) {
    bool positioned = false;
    for (int s = 0; s < 2; ++s) {
      const auto found = numbers[s].find(words[s].keys[record - 1]);
      const int32_t wanted = found == numbers[s].end() ? 0 : found->second;
      if (wanted > 0) ++reports[s]->covered;
      // An entry whose stored number already matches is left alone; covered still counts it when
      // its word has a recording.
      if (wanted == words[s].current[record - 1]) continue;
      // The record is positioned once, and only when at least one of its two fields has to change.
      if (!positioned && !qm_Go(record)) {
        return fail(EngineFailure("cannot reach record " + std::to_string(record)));
      }
      positioned = true;
      if (!qm_PutField(dictionary::SoundField(sides[s]).c_str(), std::to_string(wanted).c_str())) {
        return fail(EngineFailure("cannot number record " + std::to_string(record)));
      }
    }
    // For example, an entry whose WW1 matches but whose WW2 goes from 0 to 7 costs one qm_Go and
    // one qm_PutField, and is counted once.
    if (positioned) ++result.changedEntries;
    reporter.Report(record, total);
  }
  if (!qm_Commit() || !qm_Close()) {
    result.error = EngineFailure("cannot finish " + request.dictionaryPath);
  }
  return result;
}

}  // namespace rure::soundbuild
