// The hint dialog answered through the program's modal seam, and the data
// module finding a dictionary's sound tables and playing through an output
// that records what it is given, driven by Qt's event loop.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "app/lookup/word_types.h"
#include "app/shell/forms/forms_test_support.h"
#include "app/sound/forms/cd_hinweis_dialog.h"
#include "app/sound/forms/sound_data_module.h"
#include "app/sound/sound_fixture.h"
#include "platform/registry_store.h"
#include "platform/test_scratch.h"

namespace rure::sound {
namespace {

// Each case gives the dialog's result code, whether the box shows, whether the test ticks it, and
// the expected repeat and checked answer; the last case ticks a hidden box and still reads
// unchecked.
TEST(CdHinweisDialog, AnswersRepeatOrIgnoreAndTheCheckBoxOnlyWhenShown) {
  struct Case {
    int result;
    bool showCheckBox;
    bool tick;
    bool repeat;
    bool checked;
  };
  const Case cases[] = {
      {kHintRepeat, false, false, true, false},
      {kHintIgnore, true, true, false, true},
      {kHintRepeat, true, false, true, false},
      {kHintIgnore, false, true, false, false},  // a hidden box counts as not ticked
  };
  for (const Case& c : cases) {
    // Answers the modal dialog with c.result and records each dialog shown.
    shell::testing::RecordingAnswer answer(c.result);
    QString heading;
    bool boxVisible = false;
    // Runs while the dialog is up, so it reads what the user would see and ticks the box as a user
    // would.
    answer.beforeAnswer = [&](QDialog& dialog) {
      auto& hint = dynamic_cast<TCDHinweisDialog&>(dialog);
      heading = hint.UeberschriftLabel->text();
      boxVisible = hint.HinweisCheck->isVisible();
      hint.HinweisCheck->setChecked(c.tick);
    };
    // An empty heading leaves the default heading in place, which the check further down expects.
    const HintAnswer got = AskCdHint({"", "Legen Sie die CD ein.", c.showCheckBox});
    EXPECT_EQ(got.repeat, c.repeat);
    EXPECT_EQ(got.checked, c.checked);
    ASSERT_EQ(answer.Shown().size(), 1u);
    EXPECT_EQ(answer.Shown()[0].caption, "Hinweis");
    EXPECT_EQ(heading, "Sprachausgabe nicht gefunden!");  // the default heading
    EXPECT_EQ(boxVisible, c.showCheckBox);
  }
  // A heading that is given replaces the default.
  shell::testing::RecordingAnswer answer(kHintIgnore);
  QString heading;
  answer.beforeAnswer = [&](QDialog& dialog) {
    heading = dynamic_cast<TCDHinweisDialog&>(dialog).UeberschriftLabel->text();
  };
  AskCdHint({"Inaktuelle Sprachausgabe!", "", false});
  EXPECT_EQ(heading, "Inaktuelle Sprachausgabe!");
}

class QueueOutput : public SoundOutput {
 public:
  bool DeviceAvailable() override { return true; }
  void SetEvents(OutputEvents events) override { events_ = std::move(events); }
  // Recording the first sample of each clip lets the test tell which recording played; the
  // expectations below read each TestClip's second argument back as that sample.
  bool Start(const PcmClip& clip, uint64_t number) override {
    firsts.push_back(clip.samples.at(0));
    // Reports from another thread, as the sound card's worker does.
    std::thread([events = events_, number] { events.finished(number); }).detach();
    return true;
  }
  void Stop() override {}
  std::vector<int> firsts;

 private:
  OutputEvents events_;
};

class SoundDataModuleTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    registry_ = std::make_unique<platform::testing::ScopedRegistryFile>(dir_ / "registry.reg");
    // Side 2 holds recordings 21 to 23 and side 1 only 12, matching the last two numbers of the
    // rows, so only gehen can be spoken on side 1.
    MakeDictionary({{"Haus", "house", dictionary::kNoun, 11, 21},
                    {"gehen", "to go", dictionary::kVerb, 12, 22},
                    {"laufen", "to walk", dictionary::kVerb, 13, 23}});
    MakeSoundTable(dir_ / "s2" / "SOUND2.DBF",
                   {{21, TestClip(300, 1000)}, {22, TestClip(300, 2000)}, {23, TestClip(300, 3000)}});
    MakeSoundTable(dir_ / "s1" / "SOUND1.DBF", {{12, TestClip(300, 4000)}});
    // No ReleaseS is written, so it reads 0 and tables without a medium description count as new
    // enough.
    const std::string key = "Software\\Zarnik\\Valdo\\Dictionary\\Englisch";
    platform::Registry().WriteText(key, "Sound", (dir_ / "s2" / "SOUND2.DBF").string());
    platform::Registry().WriteText(key, "SoundM", (dir_ / "s1" / "SOUND1.DBF").string());
    platform::Registry().WriteText(key, "TextF", "Englisch");
  }

  std::unique_ptr<platform::testing::ScopedRegistryFile> registry_;
  bool hintSetting_ = true;
};

TEST_F(SoundDataModuleTest, FindsTheTablesAndPlaysTheRecordingsInTurn) {
  auto output = std::make_unique<QueueOutput>();
  QueueOutput& queue = *output;
  // The tabbed layout makes the search open the side-1 table as well.
  SoundDataModule module(hintSetting_, true, std::move(output));
  shell::DictionaryState state;
  module.Locate("Englisch", state);
  EXPECT_TRUE(state.speechAvailable);
  EXPECT_TRUE(module.SideHasSound(dictionary::Side::kMother));

  // Two meanings give two recordings, 22 then 23, played in turn, so the first samples are 2000
  // then 3000.
  module.Speak(dictionary_, kMother, kForeign, "to go, to walk", dictionary::kVerb,
               dictionary::Side::kForeign, false);
  // QTRY_VERIFY keeps the event loop running, so the queued finished reports are delivered until
  // playing stops.
  QTRY_VERIFY(!module.Player().Playing());
  EXPECT_EQ(queue.firsts, (std::vector<int>{2000, 3000}));
  module.Speak(dictionary_, kMother, kForeign, "gehen", 0, dictionary::Side::kMother, false);
  QTRY_VERIFY(!module.Player().Playing());
  EXPECT_EQ(queue.firsts.back(), 4000);

  // Another section without sound data: the tables close, the hint shows.
  shell::testing::RecordingAnswer answer(kHintIgnore);
  // The first search found tables and so left the first-run mark set; this failing search
  // therefore shows the dialog, and Ignorieren ends it.
  module.Locate("Latein", state);
  EXPECT_FALSE(state.speechAvailable);
  EXPECT_FALSE(module.SideHasSound(dictionary::Side::kForeign));
  EXPECT_FALSE(module.SideHasSound(dictionary::Side::kMother));
  ASSERT_EQ(answer.Shown().size(), 1u);
  EXPECT_EQ(answer.Shown()[0].className, "rure::sound::TCDHinweisDialog");
}

}  // namespace
}  // namespace rure::sound
