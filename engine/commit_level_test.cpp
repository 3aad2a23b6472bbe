// How far qm_Commit takes a table's changes at each commit level of
// qm_UseEx: into the files (records and keys alike) at the full and normal
// levels, so that they survive the process being killed. Level "none"
// leaves them to the driver's cache, which may or may not have written them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/engine_test_support.h"

namespace qm::testing {
namespace {

class CommitLevelTest : public EngineTest {
 protected:
  // What the file holds on disk, read beside the driver.
  std::string OnDisk(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(CommitLevelTest, CommitWritesRecordsAndKeysIntoTheFilesUnlessTheLevelIsNone) {
  const struct {
    int32_t level;
    bool inFilesAtCommit;  // else unknown
  } cases[] = {{QM_COMMIT_FULL, true}, {QM_COMMIT_NORMAL, true}, {QM_COMMIT_NONE, false},
               {7, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    qm_CloseAll();
    ASSERT_GT(CreatePeople("people.dbf"), 0) << qm_ErrorText();
    AppendNames({"ANNA", "BERT"});
    ASSERT_EQ(qm_IndexCreate(Path("names.ntx").c_str(), "NAME", nullptr, 0, 0), 1) << qm_ErrorText();
    ASSERT_EQ(qm_Close(), 1);

    ASSERT_GT(qm_UseEx(Path("people.dbf").c_str(), nullptr, QM_EXCLUSIVE, QM_NTX, c.level), 0)
        << qm_ErrorText();
    ASSERT_GT(qm_IndexOpen(Path("names.ntx").c_str()), 0) << qm_ErrorText();
    AppendNames({"ZORA"});  // commits
    if (c.inFilesAtCommit) {
      EXPECT_NE(OnDisk("people.dbf").find("ZORA"), std::string::npos);
      EXPECT_NE(OnDisk("names.ntx").find("ZORA"), std::string::npos);
    }
    ASSERT_EQ(qm_Close(), 1);
    // Closing writes everything at every level.
    EXPECT_NE(OnDisk("people.dbf").find("ZORA"), std::string::npos);
    EXPECT_NE(OnDisk("names.ntx").find("ZORA"), std::string::npos);
  }
}

}  // namespace
}  // namespace qm::testing
