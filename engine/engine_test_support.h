// Shared fixture of the engine tests: a fresh directory per test, errors
// kept quiet, and every table closed and every setting back at its default
// afterwards, since the engine's task lives as long as the process.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/qrd60.h"
#include "platform/test_scratch.h"

namespace qm::testing {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qm_ErrorLevel(0);
    qm_ClearError();
    dir_ = platform::testing::FreshTestDirectory();
  }

  void TearDown() override {
    qm_CloseAll();
    qm_Select(0);
    qm_SetDeleted(0);
    qm_SetCentury(0);
    qm_SetDateFormat("AMERICAN");
    qm_SetEpoch(1900);
    qm_SetTwoDigitYear(0);
    qm_ErrorLevel(0);
    qm_ClearError();
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A table of people: NAME C(20), PRICE N(8,2), BORN D, LIVE L.
  int32_t CreatePeople(const std::string& name, const char* alias = nullptr) {
    static const QmFieldDef kFields[] = {
        {"NAME", 'C', 20, 0}, {"PRICE", 'N', 8, 2}, {"BORN", 'D', 8, 0}, {"LIVE", 'L', 1, 0}};
    return qm_Create(Path(name).c_str(), alias, 4, kFields, QM_NTX);
  }

  // Appends one record per name to the selected table.
  void AppendNames(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      ASSERT_EQ(qm_AppendBlank(), 1) << qm_ErrorText();
      ASSERT_EQ(qm_PutField("NAME", name.c_str()), 1) << qm_ErrorText();
    }
    ASSERT_EQ(qm_Commit(), 1) << qm_ErrorText();
  }

  // The NAME of every record reached by skipping from the top.
  std::vector<std::string> NamesInOrder() {
    std::vector<std::string> names;
    qm_GoTop();
    while (!qm_Eof()) {
      char name[32];
      qm_GetField("NAME", name, sizeof name);
      names.push_back(name);
      if (qm_Skip(1) == 0) break;
    }
    return names;
  }

  std::string Field(const char* name) {
    char text[1100];
    return qm_GetField(name, text, sizeof text) < 0 ? "<failed>" : std::string(text);
  }

  std::filesystem::path dir_;
};

}  // namespace qm::testing
