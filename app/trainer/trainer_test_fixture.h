// Test fixture: a trainer directory with collections made by the
// collection tool's own code.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/trainer/take_over.h"
#include "engine/qrd60.h"
#include "platform/test_scratch.h"
#include "tables/orrery_env.h"
#include "tools/collection/collection_files.h"

namespace rure::trainer::testing {

namespace fs = std::filesystem;
using platform::testing::FreshTestDirectory;
using platform::testing::ReadFile;

// A trainer directory with the collection ENGL (group "Schule", language
// "Englisch") holding lessons 1 "Reisen" and 2 "Essen", and a French one.
class CollectionFixture : public ::testing::Test {
 protected:
  // Collections and lessons are made by the collection tool's code. ABEND and AAA add a second
  // Englisch group and a second collection in Schule for the sorting tests.
  void SetUp() override {
    environment_.ErrorLevel = 0;
    dir_ = FreshTestDirectory();
    folder_ = collection::CollectionFolder(dir_.string());
    ASSERT_EQ(collection::InitTrainerDirectory(dir_.string()), "");
    ASSERT_EQ(collection::CreateCollection(folder_, {"ENGL", "Englisch", "Schule", "Englisch 1"}),
              "");
    ASSERT_EQ(collection::CreateCollection(folder_, {"FRZ", "Franz\xF6sisch", "Schule", "Fr"}), "");
    ASSERT_EQ(collection::CreateCollection(folder_, {"ABEND", "Englisch", "Abend", "Kurs B"}), "");
    ASSERT_EQ(collection::CreateCollection(folder_, {"AAA", "Englisch", "Schule", "Alt"}), "");
    int number = 0;
    // AddLesson returns the assigned number, which is asserted as 1 and then 2.
    ASSERT_EQ(collection::AddLesson(folder_, "ENGL", "Reisen", number), "");
    ASSERT_EQ(number, 1);
    ASSERT_EQ(collection::AddLesson(folder_, "ENGL", "Essen", number), "");
    ASSERT_EQ(number, 2);
  }
  // Closes whatever the engine still has open after each test, including tables opened directly
  // through qm_ calls.
  void TearDown() override { qm_CloseAll(); }

  // Builds a target from disk: the header, and the filled lesson slots up to the header's lesson
  // count.
  TakeOverTarget Target(const std::string& name) {
    TakeOverTarget target;
    target.folder = folder_;
    target.headerPath = folder_ + name + ".lvh";
    target.header = ReadCollectionHeader(target.headerPath);
    target.listedLessons = LoadLessons(folder_, target.header.LessonTableName())
                               .Filled(target.header.LessonCount());
    return target;
  }

  static TakeOverCard Card(int lesson) {
    TakeOverCard card;
    // The padding lets tests check that written texts come back trimmed.
    card.s1 = "  gehen  ";
    card.s2 = "to go, to walk ";
    card.languageName1 = "Deutsch";
    card.languageName2 = "Englisch";
    card.wordType = 1;
    card.lesson = lesson;
    return card;
  }

  // Maps each file path under the folder to its bytes; two equal snapshots show that a refused
  // write changed nothing.
  std::map<std::string, std::string> FolderContents() {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      if (entry.is_regular_file()) contents[entry.path().string()] = ReadFile(entry.path());
    }
    return contents;
  }

  orrery::TOrreryEnv environment_;
  fs::path dir_;
  std::string folder_;
  // Also asserts what the finder is given: the untrimmed s2 and word type 1.
  SoundNumberFinder twoRecordings_ = [](const std::string& s2, int wordType) {
    EXPECT_EQ(s2, "to go, to walk ");
    EXPECT_EQ(wordType, 1);
    return std::vector<int>{17, 42};
  };
};


}  // namespace rure::trainer::testing
