/*
 * Verifies an order's stored tree and then its entries against the table. CheckTree reads the
 * header and hands the root to Walker, which recurses depth first, passes each child the separator
 * bounds from its parent and collects every entry in index order into the report.
 * CheckEntriesAgainstTable works from those entries, so it needs a report that CheckTree left
 * sound. It rebuilds each record's key, notes which record numbers it has seen and then, for an
 * order that is not unique, looks for records that should have an entry but lack one.
 */
#include "driver/ntx/invariant_check.h"

#include <set>
#include <string>

#include "driver/dbf/record_access.h"
#include "driver/expr/expression.h"
#include "driver/ntx/key_build.h"
#include "driver/ntx/key_compare.h"
#include "driver/ntx/ntx_io.h"
#include "driver/ntx/ntx_page.h"

namespace qrd::ntx {
namespace {

struct Walker {
  OrderState& order;
  TreeReport& report;
  std::set<uint32_t> seen;

  // Keeps only the first problem, so later failures leave report.problem alone; returns false so a
  // caller can return it directly.
  bool Fail(const std::string& problem) {
    if (report.ok) {
      report.ok = false;
      report.problem = problem;
    }
    return false;
  }

  const uint8_t* Key(const std::string& k) const {
    return reinterpret_cast<const uint8_t*>(k.data());
  }

  // Walks the subtree at offset; keys must lie within [low, high] where given.
  bool Walk(uint32_t offset, int depth, const std::string* low, const std::string* high) {
    const std::string where = " (page at " + std::to_string(offset) + ")";
    if (depth > kMaxTreeDepth) return Fail("tree deeper than " + std::to_string(kMaxTreeDepth));
    // An offset seen before means a shared subtree or a cycle; stopping here also ends what would
    // be endless recursion.
    if (!seen.insert(offset).second) return Fail("page reached twice" + where);
    uint8_t page[kPageSize];
    if (!ReadPage(order, offset, page)) return Fail("page unreadable or damaged" + where);
    ++report.pages;
    const int count = PageCount(page);
    const bool leaf = PageIsLeaf(page);
    // The root is depth 1 and may be empty, as in an order with no keys; every deeper page needs a
    // key.
    if (count == 0 && depth > 1) return Fail("empty page below the root" + where);
    for (int i = 0; i <= count; ++i) {
      const bool hasChild = ItemLeftPage(ItemAt(page, i)) != 0;
      if (hasChild == leaf) return Fail("leaf and internal items mixed" + where);
    }
    const int keySize = order.geometry.keySize;
    std::string previous;
    // Starts as the bound from the parent, then becomes the previous key on this page, so a key
    // may equal but never sort below the key before it.
    const std::string* lower = low;
    for (int i = 0; i <= count; ++i) {
      const uint8_t* item = ItemAt(page, i);
      std::string key;
      if (i < count) {
        key.assign(reinterpret_cast<const char*>(ItemKey(item)), keySize);
        if (lower != nullptr && CompareKeys(order, Key(key), Key(*lower), keySize) < 0) {
          return Fail("key out of order" + where);
        }
        if (high != nullptr && CompareKeys(order, Key(key), Key(*high), keySize) > 0) {
          return Fail("key above its separator" + where);
        }
      }
      if (!leaf) {
        // The child left of key i is bounded by lower and key i; the rightmost child, at index
        // count, inherits this page's own upper bound.
        const std::string* upper = i < count ? &key : high;
        if (!Walk(ItemLeftPage(item), depth + 1, lower, upper)) return false;
      } else if (depth > report.depth) {
        report.depth = depth;
      }
      // Recorded after its left subtree has been walked, so entries come out in index order.
      if (i < count) {
        report.entries.push_back(IndexEntry{key, ItemRecno(item)});
        previous = key;
        lower = &previous;
      }
    }
    return true;
  }
};

}  // namespace

TreeReport CheckTree(OrderState& order) {
  TreeReport report;
  uint8_t header[kHeaderSize];
  if (ReadHeaderBytes(order, header) != kHeaderSize || !HeaderValid(header)) {
    report.ok = false;
    report.problem = "header unreadable or invalid";
    return report;
  }
  Walker walker{order, report, {}};
  // Depth 1 for the root; the walk's result lands in report through the Walker.
  walker.Walk(HeaderRoot(header), 1, nullptr, nullptr);
  return report;
}

void CheckEntriesAgainstTable(OrderState& order, TreeReport& report) {
  if (!report.ok) return;
  dbf::TableState& state = *order.table;
  const uint32_t count = dbf::RecordCount(state);
  const int keySize = order.geometry.keySize;
  const bool hasFor = order.hasFor && order.forExpr != nullptr;
  std::set<uint32_t> records;
  auto fail = [&](const std::string& problem) {
    report.ok = false;
    report.problem = problem;
  };
  // Reads record recno; *meets receives the answer of the FOR condition.
  auto read = [&](uint32_t recno, bool* meets) {
    state.eof = false;
    if (!dbf::ReadRecord(order.area, state, recno)) return false;
    bool failed = false;
    *meets = !hasFor || expr::EvaluateCondition(order.area, order.forExpr, &failed);
    return !failed;
  };
  std::string key(static_cast<size_t>(keySize), '\0');
  for (const IndexEntry& entry : report.entries) {
    const std::string which = " (record " + std::to_string(entry.recno) + ")";
    // Range is checked before the duplicate test, so only valid record numbers enter records.
    if (entry.recno == 0 || entry.recno > count) return fail("record number out of range" + which);
    if (!records.insert(entry.recno).second) return fail("record indexed twice" + which);
    bool meets = true;
    if (!read(entry.recno, &meets)) return fail("record unreadable" + which);
    if (!BuildKey(order, reinterpret_cast<uint8_t*>(key.data()))) return fail("key not built" + which);
    // Compares all key-size bytes, trailing blanks included.
    if (key != entry.key) return fail("stored key differs from the record's key" + which);
    if (!meets) return fail("record indexed although its FOR condition is false" + which);
  }
  // A unique order holds one record of each key, not always the first: when
  // the record holding a key changes, the others with that key stay out.
  if (order.unique) return;
  // Each record number in records is distinct and within 1 to count, so a size equal to count
  // means every record is present.
  if (!hasFor) {
    if (records.size() != count) {
      fail("records missing from the order: " + std::to_string(count - records.size()));
    }
    return;
  }
  // The records without an entry must fail the FOR condition.
  uint32_t missing = 0;
  // Only records without an entry are read; each that meets the FOR condition is one missing.
  for (uint32_t recno = 1; recno <= count; ++recno) {
    if (records.count(recno) != 0) continue;
    bool meets = true;
    if (!read(recno, &meets)) return fail("record unreadable (record " + std::to_string(recno) + ")");
    if (meets) ++missing;
  }
  if (missing != 0) fail("records missing from the order: " + std::to_string(missing));
}

}  // namespace qrd::ntx
