// A full check of an order's file: walks every page reachable from the root
// and verifies the tree, then (optionally) that the entries match the
// table's records. Used by the tests and by the `qrd check` command.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/ntx/order_state.h"

namespace qrd::ntx {

struct IndexEntry {
  std::string key;
  uint32_t recno = 0;
};

struct TreeReport {
  bool ok = true;
  std::string problem;            // the first problem found
  uint64_t pages = 0;
  int depth = 0;                  // deepest leaf, root = 1
  std::vector<IndexEntry> entries;  // in index order
};

// Walks the tree as stored in the file (flush the order first). Checks:
// every page can be read and its count and slots lie in the page; a page
// other than the root holds at least one key; a page is wholly a leaf or
// wholly internal; no page is reached twice and no path is deeper than
// kMaxTreeDepth; keys are in order within a page and within the bounds of
// the separators above them.
TreeReport CheckTree(OrderState& order);

// Checks the entries of a sound tree against the table: each record number
// is a record of the table and appears once, each key is the key of its
// record and the record meets the order's FOR condition; in an order that
// is not unique, every record that meets it appears. Reads records (the
// current record changes). Adds its first problem to the report.
void CheckEntriesAgainstTable(OrderState& order, TreeReport& report);

}  // namespace qrd::ntx
