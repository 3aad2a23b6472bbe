// Small dictionaries and sound tables made by the tests: the dictionary's
// fields and tags as the program reads them, with recording numbers in WW1
// and WW2, and sound tables written by the sound-table builder's writer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/sound/wave_decoding.h"
#include "engine/qrd60.h"
#include "formats/dictionary/search_key.h"
#include "formats/dictionary/test_text.h"
#include "tables/orrery_table.h"
#include "tables/table_test_support.h"
#include "tools/soundbuild/sound_table_writer.h"
#include "tools/soundbuild/wave_encoding.h"

namespace rure::sound {

struct FixtureEntry {
  std::string w1;  // UTF-8 in the test, stored as Windows-1252
  std::string w2;
  int wa = 0;
  int ww1 = 0;
  int ww2 = 0;
};

// A clip of `frames` samples, each sample `value` plus its position, so
// that clips can be told apart and cut-offs seen.
inline PcmClip TestClip(std::size_t frames, int16_t value) {
  PcmClip clip{22050, 1, {}};
  for (std::size_t i = 0; i < frames; ++i) {
    clip.samples.push_back(static_cast<int16_t>(value + static_cast<int16_t>(i % 100)));
  }
  return clip;
}

class SoundTest : public orrery::testing::TableTest {
 protected:
  static constexpr const char* kMother = "Deutsch";
  static constexpr const char* kForeign = "Englisch";

  // Writes the dictionary and opens it read-only into dictionary_.
  void MakeDictionary(const std::vector<FixtureEntry>& entries) {
    static const QmFieldDef kFields[] = {{"W1", 'C', 40, 0},  {"W2", 'C', 40, 0},
                                         {"WI1", 'C', 20, 0}, {"WI2", 'C', 20, 0},
                                         {"WA", 'N', 2, 0},   {"WW1", 'N', 6, 0},
                                         {"WW2", 'N', 6, 0}};
    ASSERT_GT(qm_Create(Path("dict.dbf").c_str(), nullptr, 7, kFields, QM_NSX), 0)
        << qm_ErrorText();
    for (const FixtureEntry& entry : entries) {
      const std::string w1 = dictionary::Ansi(entry.w1), w2 = dictionary::Ansi(entry.w2);
      ASSERT_EQ(qm_AppendBlank(), 1) << qm_ErrorText();
      ASSERT_EQ(qm_PutField("W1", w1.c_str()), 1);
      ASSERT_EQ(qm_PutField("W2", w2.c_str()), 1);
      ASSERT_EQ(qm_PutField("WI1", dictionary::MakeSearchKey(w1, kMother).c_str()), 1);
      ASSERT_EQ(qm_PutField("WI2", dictionary::MakeSearchKey(w2, kForeign).c_str()), 1);
      ASSERT_EQ(qm_PutField("WA", std::to_string(entry.wa).c_str()), 1);
      ASSERT_EQ(qm_PutField("WW1", std::to_string(entry.ww1).c_str()), 1);
      ASSERT_EQ(qm_PutField("WW2", std::to_string(entry.ww2).c_str()), 1);
    }
    ASSERT_EQ(qm_Commit(), 1) << qm_ErrorText();
    ASSERT_GT(qm_IndexCreate(Path("IWI1.NTX").c_str(), "WI1", nullptr, 0, 0), 0) << qm_ErrorText();
    ASSERT_GT(qm_IndexCreate(Path("IWI2.NTX").c_str(), "WI2", nullptr, 0, 0), 0) << qm_ErrorText();
    ASSERT_EQ(qm_Close(), 1);

    dictionary_.SetDatabaseName(dir_.string());
    dictionary_.SetTableName("dict.dbf");
    dictionary_.SetTableType(orrery::TOrreryTableType::ttQMNSX);
    dictionary_.SetReadOnly(true);
    dictionary_.Open();
  }

  // Writes a sound table at `path` (in a directory of its own) with one
  // recording per number; odd numbers as PCM, even ones as MS ADPCM.
  void MakeSoundTable(const std::filesystem::path& path, const std::map<int, PcmClip>& clips) {
    std::filesystem::create_directories(path.parent_path());
    soundbuild::SoundTableWriter writer;
    ASSERT_EQ(writer.Create(path.string()), "");
    for (const auto& [number, clip] : clips) {
      const auto encoding = number % 2 ? soundbuild::WaveEncoding::kPcm16
                                       : soundbuild::WaveEncoding::kMsAdpcm;
      ASSERT_EQ(writer.Append(number, soundbuild::EncodeWave(clip, encoding)), "");
    }
    ASSERT_EQ(writer.Finish(), "");
  }

  orrery::TOrreryTable dictionary_{"Woerterbuch"};
};

}  // namespace rure::sound
