// The services through which the filter builder installs, counts and rates
// a condition as a query (slots 8, 12 and 15). This test links the engine
// statically to reach its service table.
#include <gtest/gtest.h>

#include "engine/engine_test_support.h"
#include "engine/services.h"

namespace qm::testing {
namespace {

class QueryServicesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_GT(CreatePeople("people.dbf"), 0) << qm_ErrorText();
    AppendNames({"ANNA", "BERT", "CARL", "DORA", "EMIL"});
    ASSERT_GT(qm_IndexCreate(Path("names.ntx").c_str(), "NAME", nullptr, 0, 0), 0) << qm_ErrorText();
  }
};

TEST_F(QueryServicesTest, InstallCountAndRate) {
  EngineServices* services = Services();
  EXPECT_EQ(services->filterOptimisation("NAME >= \"C\""), 2);
  EXPECT_EQ(services->filterOptimisation("NAME >= \"C\" .AND. PRICE = 0"), 1);
  EXPECT_EQ(services->filterOptimisation("PRICE = 0"), 0);
  EXPECT_EQ(services->filterInstall("NAME >= \"C\""), 1);
  EXPECT_EQ(services->filterCount(), 3);
  EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"CARL", "DORA", "EMIL"}));
  // A condition no order answers becomes the filter.
  EXPECT_EQ(services->filterInstall("SUBSTR(NAME, 4, 1) = \"A\""), 1);
  EXPECT_EQ(services->filterCount(), 2);
  EXPECT_EQ(services->filterInstall(nullptr), 0);
  EXPECT_EQ(services->filterCount(), 5);
  EXPECT_EQ(services->filterInstall("NAME +"), 0);
  EXPECT_EQ(qm_ErrorCode(), 6800);
}

}  // namespace
}  // namespace qm::testing
