// The check of an order's entries against its table: which records must
// have an entry follows the order's FOR condition and uniqueness.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driver/dbf/record_access.h"
#include "driver/frame/exports.h"
#include "driver/ntx/invariant_check.h"
#include "driver/ntx/key_maintenance.h"
#include "driver/ntx/ntx_test_support.h"
#include "driver/ntx/order_sync.h"

namespace qrd::ntx {
namespace {

using namespace ::qrd::ntx::testing;

// Each case gets its own work area and table, closing the previous one first, so damage done in
// one case cannot reach the next.
class EntryCheck : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = dbf::testing::ScratchDir(); }

  void TearDown() override {
    if (wa_ != nullptr && dbf::StateOf(wa_) != nullptr) {
      EXPECT_EQ(dbfClose(wa_), 1);
    }
  }

  // A fresh table T<n>.DBF with an order of the given layout, then the
  // records, whose keys the order takes as they are written.
  OrderState& TableWithOrder(int n, const IndexLayout& layout,
                             const std::vector<std::string>& names) {
    if (wa_ != nullptr && dbf::StateOf(wa_) != nullptr) {
      EXPECT_EQ(dbfClose(wa_), 1);
    }
    wa_ = engine_.NewWorkArea(static_cast<uint16_t>(n));
    const std::string stem = dir_ + "T" + std::to_string(n);
    EXPECT_EQ(dbf::testing::CreateTable(wa_, stem + ".DBF", {dbf::testing::Char("NAME", 10)}), 1);
    WriteEmptyIndex(stem + ".NTX", layout);
    EXPECT_EQ(AddOrder(wa_, stem + ".NTX"), 1);
    for (const std::string& name : names) {
      dbf::testing::AppendRecord(wa_, name);
      // Committing each appended record lets the order take its key as the record is written.
      EXPECT_TRUE(dbf::CommitPending(wa_, *dbf::StateOf(wa_)));
    }
    OrderState& order = *CurrentOrder(*dbf::StateOf(wa_));
    // Flushed because CheckTree reads the tree as stored in the file.
    EXPECT_TRUE(Flush(order));
    return order;
  }

  qrd::testing::FakeEngine engine_;
  std::string dir_;
  WORKAREA* wa_ = nullptr;
};

// CheckEntriesAgainstTable returns at once on an unsound tree, so the first problem of either
// check is the one returned.
std::string CheckResult(OrderState& order) {
  TreeReport report = CheckTree(order);
  CheckEntriesAgainstTable(order, report);
  return report.ok ? "sound" : report.problem;
}

TEST_F(EntryCheck, MembershipFollowsTheForConditionAndUniqueness) {
  // Records 1 to 4; "NAME > 'M'" holds for the two PEARs.
  const std::vector<std::string> names = {"APPLE", "PEAR", "KIWI", "PEAR"};
  IndexLayout plain;
  IndexLayout withFor;
  withFor.signature = kSignatureFor;
  withFor.forExpression = "NAME > \"M\"";
  IndexLayout unique;
  unique.unique = true;
  const auto add = [](const char* name, uint32_t recno) {
    return [=](OrderState& order) {
      order.keyNumber = 0;
      ASSERT_EQ(KeyAdd(order, PaddedKey(name, 10).data(), recno, false), kKeyAdded);
    };
  };
  const auto remove = [](const char* name, uint32_t recno) {
    return [=](OrderState& order) {
      order.keyNumber = 0;
      ASSERT_EQ(KeyDelete(order, PaddedKey(name, 10).data(), recno), 0);
    };
  };
  // APPLE and KIWI fail NAME > "M". Adding PEAR for record 3, which holds KIWI, is caught as a
  // wrong key before its FOR condition is checked. In the unique order record 4 has no entry, and
  // that is not reported because the check stops early for unique orders.
  const struct {
    const char* what;
    IndexLayout layout;
    std::function<void(OrderState&)> damage;  // null: the order as maintained
    std::string result;
  } cases[] = {
      {"plain order", plain, nullptr, "sound"},
      {"plain order lacking a key", plain, remove("KIWI", 3), "records missing from the order: 1"},
      {"FOR order", withFor, nullptr, "sound"},
      {"FOR order with a record that fails the condition", withFor, add("APPLE", 1),
       "record indexed although its FOR condition is false (record 1)"},
      {"FOR order lacking a record that meets the condition", withFor, remove("PEAR", 4),
       "records missing from the order: 1"},
      {"unique order (the second PEAR has no key)", unique, nullptr, "sound"},
      {"FOR order with a damaged key", withFor, add("PEAR", 3),
       "stored key differs from the record's key (record 3)"},
  };
  // Gives each case its own table, T1 to T7.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OrderState& order = TableWithOrder(++n, c.layout, names);
    // Damage is flushed so the file the check reads holds it.
    if (c.damage) {
      c.damage(order);
      ASSERT_TRUE(Flush(order));
    }
    EXPECT_EQ(CheckResult(order), c.result);
  }
}

}  // namespace
}  // namespace qrd::ntx
