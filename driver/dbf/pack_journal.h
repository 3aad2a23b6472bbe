// Keeping a pack undoable until it is complete. Pack rewrites the table, its
// memo file and its indexes in place; before it starts, each of those files
// is copied beside itself (its name with "$" appended) and a journal beside
// the table ("<table>.PK$") names the copies. Once every rewritten file has
// reached the system, the journal is deleted: that is the moment the packed
// table counts. A table opened while its journal exists was left by a pack
// that did not finish: the copies are put back first, so that the table is
// the one from before the pack, never a mixture.
//
// The journal is written as "<table>.PK~" first and renamed to "<table>.PK$"
// only when every copy is complete: a "~" journal names copies that may be
// partial, which are simply deleted.
#pragma once

#include <string>
#include <vector>

namespace qrd::dbf {

class PackJournal {
 public:
  // tablePath: the table's full path; files: every file pack will rewrite.
  PackJournal(const std::string& tablePath, std::vector<std::string> files);
  ~PackJournal();
  PackJournal(const PackJournal&) = delete;
  PackJournal& operator=(const PackJournal&) = delete;

  // Copies the files and arms the journal. False after raising an error
  // (8000 or 1600); nothing of the table has changed then.
  bool Begin();
  // The rewritten files have reached the system: the pack counts. The
  // copies are deleted.
  bool Commit();

 private:
  std::string table_;
  std::vector<std::string> files_;
  bool armed_ = false;
};

// Called when a table has been opened (so that no pack holds it): puts back
// what an unfinished pack left. True when something was put back or cleaned.
bool RecoverInterruptedPack(const std::string& tablePath);

}  // namespace qrd::dbf
