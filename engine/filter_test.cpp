// Filters, scopes, locate and relations through the engine's qm_ calls,
// on real tables with real index files.
#include <string>
#include <vector>

#include "engine/engine_test_support.h"

namespace qm::testing {
namespace {

class FilterTest : public EngineTest {
 protected:
  // A table of people with one record per name (PRICE = 10 * position),
  // and an index on NAME; returns its area.
  int32_t People(const std::string& name, const std::vector<std::string>& names) {
    const int32_t area = CreatePeople(name + ".DBF", name.c_str());
    EXPECT_GT(area, 0) << qm_ErrorText();
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(qm_AppendBlank(), 1);
      EXPECT_EQ(qm_PutField("NAME", names[i].c_str()), 1);
      EXPECT_EQ(qm_PutFieldNumber("PRICE", 10.0 * static_cast<double>(i + 1)), 1);
    }
    EXPECT_EQ(qm_Commit(), 1);
    EXPECT_GT(qm_IndexCreate(Path(name + "_NAME.NTX").c_str(), "NAME", nullptr, 0, 0), 0)
        << qm_ErrorText();
    return area;
  }

  std::vector<int32_t> Recnos() {
    std::vector<int32_t> out;
    qm_GoTop();
    while (!qm_Eof() && out.size() < 100) {
      out.push_back(qm_RecNo());
      qm_Skip(1);
    }
    return out;
  }

  // The NAME of the selected area's current record ("" past the end).
  std::string NameIn(int32_t area) {
    const int32_t previous = qm_Select(area);
    std::string name = Field("NAME");
    qm_Select(previous);
    return name;
  }
};

TEST_F(FilterTest, FilterScopeAndDeletedSettingRestrictTheWalkAndTheSeek) {
  People("P", {"AA", "AB", "AC", "AD", "AE", "ABBA"});
  ASSERT_EQ(qm_SetScope("AB", "AD"), 1) << qm_ErrorText();
  EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"AB", "ABBA", "AC", "AD"}));
  ASSERT_EQ(qm_SetFilter("PRICE <> 30"), 1);
  EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"AB", "ABBA", "AD"}));
  qm_Go(6);
  qm_Delete();
  qm_SetDeleted(1);
  EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"AB", "AD"}));
  EXPECT_EQ(qm_Seek("AE"), 0);
  EXPECT_EQ(qm_Eof(), 1);
  EXPECT_EQ(qm_Seek("AC"), 0);  // hidden by the filter
  EXPECT_EQ(qm_Seek("AD"), 1);
  qm_GoBottom();
  EXPECT_EQ(Field("NAME"), "AD");

  char text[64];
  EXPECT_EQ(qm_GetFilter(text, sizeof text), 11);
  EXPECT_STREQ(text, "PRICE <> 30");
  EXPECT_EQ(qm_SetFilter("PRICE"), 0);
  EXPECT_EQ(qm_ErrorCode(), 7800);
  EXPECT_EQ(qm_SetFilter("PRICE <>"), 0);
  EXPECT_EQ(qm_ErrorCode(), 6800);
  const std::string padded = "PRICE > 0" + std::string(70000, ' ');
  EXPECT_EQ(qm_SetFilter(padded.c_str()), 0);
  EXPECT_EQ(qm_ErrorCode(), 6500);
  EXPECT_EQ(qm_GetFilter(text, sizeof text), 11);
  EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"AB", "AD"}));

  ASSERT_EQ(qm_ClearFilter(), 1);
  ASSERT_EQ(qm_ClearScope(), 1);
  qm_SetDeleted(0);
  EXPECT_EQ(NamesInOrder().size(), 6u);
  qm_SetOrder(0);
  EXPECT_EQ(qm_SetScope("A", nullptr), 0);
  EXPECT_EQ(qm_ErrorCode(), 5700);
}

TEST_F(FilterTest, LocateFindsForwardBackwardAndAgain) {
  People("P", {"Ann", "Bob", "Cid", "Bob", "Eve"});
  qm_SetOrder(0);
  qm_GoTop();
  EXPECT_EQ(qm_Locate("TRIM(NAME) == \"Bob\"", 0), 2);
  EXPECT_EQ(qm_RecNo(), 2);
  EXPECT_EQ(qm_LocateContinue(0), 4);
  EXPECT_EQ(qm_LocateContinue(0), 0);
  EXPECT_EQ(qm_RecNo(), 4);
  EXPECT_EQ(qm_LocateContinue(1), 2);
  qm_GoBottom();
  EXPECT_EQ(qm_Locate("PRICE < 25", 1), 2);
  EXPECT_EQ(qm_Locate("NAME", 0), -1);
  EXPECT_EQ(qm_ErrorCode(), 7800);
  ASSERT_EQ(qm_ClearLocate(), 1);
  EXPECT_EQ(qm_LocateContinue(0), -1);
  EXPECT_EQ(qm_ErrorCode(), 3300);
}

TEST_F(FilterTest, ChildWithScopeAndFilterFollowsItsParent) {
  const int32_t parent = People("PARENT", {"Ann", "Bob", "Cid", "Dan"});
  const int32_t child = People("CHILD", {"Bob", "Ann", "Ann", "Cid", "Ann", "Dan"});
  // The child's scope keeps Ann, Bob and Cid; its filter hides Bob (PRICE
  // 10) and the first Ann (PRICE 20).
  qm_Select(child);
  ASSERT_EQ(qm_SetScope("A", "C"), 1) << qm_ErrorText();
  ASSERT_EQ(qm_SetFilter("PRICE > 20"), 1);
  qm_Select(parent);
  ASSERT_EQ(qm_SetRelation(child, "NAME"), 1) << qm_ErrorText();

  struct Step {
    std::string parentName;
    int32_t childRecno;  // 7: the child's empty record past the end
  };
  std::vector<Step> seen;
  qm_GoTop();
  while (!qm_Eof()) {
    const std::string name = Field("NAME");
    qm_Select(child);
    seen.push_back({name, qm_RecNo()});
    qm_Select(parent);
    qm_Skip(1);
  }
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].childRecno, 3);  // Ann: the first visible Ann
  EXPECT_EQ(seen[1].childRecno, 7);  // Bob: hidden by the child's filter
  EXPECT_EQ(seen[2].childRecno, 4);  // Cid
  EXPECT_EQ(seen[3].childRecno, 7);  // Dan: outside the child's scope
  EXPECT_EQ(NameIn(child), "");

  // The parent at its end takes the child there too.
  qm_GoTop();
  EXPECT_EQ(NameIn(child), "Ann");
  qm_GoBottom();
  qm_Skip(1);
  ASSERT_EQ(qm_Eof(), 1);
  qm_Select(child);
  EXPECT_EQ(qm_Eof(), 1);
  EXPECT_EQ(qm_RecNo(), 7);

  // Closing the child ends the relation; the parent moves on freely.
  ASSERT_EQ(qm_Close(), 1);
  qm_Select(parent);
  EXPECT_EQ(qm_GoTop(), 1);
  EXPECT_EQ(Field("NAME"), "Ann");
}

TEST_F(FilterTest, RelationsChainFromParentToGrandchild) {
  // Orders point at customers, customers at their country.
  const int32_t orders = People("ORDERS", {"Kim", "Lou", "Kim", "Max"});
  const int32_t customers = People("CUST", {"Lou", "Kim", "Max"});
  qm_Select(customers);
  for (int recno = 1; recno <= 3; ++recno) {
    qm_Go(recno);
    qm_PutFieldNumber("PRICE", recno == 1 ? 2 : recno == 2 ? 1 : 3);
  }
  qm_Commit();
  const int32_t countries = People("COUNTRY", {"Aland", "Belgium", "Chile"});
  qm_SetOrder(0);  // countries by record number: PRICE names the record
  qm_Select(customers);
  ASSERT_EQ(qm_SetRelation(countries, "PRICE"), 1) << qm_ErrorText();
  qm_Select(orders);
  ASSERT_EQ(qm_SetRelation(customers, "NAME"), 1) << qm_ErrorText();

  std::vector<std::string> seen;
  qm_SetOrder(0);
  qm_GoTop();
  while (!qm_Eof()) {
    seen.push_back(Field("NAME") + "/" + NameIn(customers) + "/" + NameIn(countries));
    qm_Skip(1);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Kim/Kim/Aland", "Lou/Lou/Belgium", "Kim/Kim/Aland",
                                            "Max/Max/Chile"}));
  // A grandchild read before its parent still follows the chain.
  qm_Go(2);
  EXPECT_EQ(NameIn(countries), "Belgium");
  EXPECT_EQ(NameIn(customers), "Lou");
  // A customer without country and an order without customer.
  qm_Select(customers);
  qm_Go(3);
  qm_PutFieldNumber("PRICE", 9);
  qm_Commit();
  qm_Select(orders);
  qm_Go(4);
  EXPECT_EQ(NameIn(customers), "Max");
  EXPECT_EQ(NameIn(countries), "");
  qm_PutField("NAME", "Zed");
  qm_Commit();
  qm_Go(4);
  EXPECT_EQ(NameIn(customers), "");
  EXPECT_EQ(NameIn(countries), "");

  ASSERT_EQ(qm_ClearRelation(), 1);
  qm_Go(1);
  EXPECT_EQ(NameIn(customers), "");  // stays where it was
}

}  // namespace
}  // namespace qm::testing
