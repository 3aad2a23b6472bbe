// The command that hands the selected result entry to a trainer
// collection: its checks and messages, the choice dialog, the split of the
// result line into the card's texts, and the writing of the card. The
// window supplies what it shows (the result lines) and how it asks (ports).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/trainer/collection_choice.h"
#include "app/trainer/collection_list.h"
#include "app/trainer/take_over.h"

namespace rure::trainer {

struct TakeOverPorts {
  std::function<void(const Notice&)> notice;
  // Runs the choice dialog over the collections; true for OK.
  std::function<bool(const std::vector<CollectionGroup>&, CollectionChoice&)> choose;
  std::function<void()> focusSearchField;
  SoundNumberFinder soundNumbers;
};

// What the main window shows when the command runs.
struct TakeOverSource {
  std::vector<std::string> resultLines;  // headword|translations|word type
  int selectedRow = -1;
  int selectedWordType = 0;               // the selected row's item datum, low byte
  int searchDirection = 1;                // 1: the left column is language 1
  std::string languageName1;              // TextM
  std::string languageName2;              // TextF
};

// The card texts of a result line: the left and right columns (before the
// first and the second "|"), trimmed, given to language 1 and 2 by the
// search direction.
void SplitResultLine(const std::string& line, int searchDirection, std::string& s1,
                     std::string& s2);

class TakeOverCommand {
 public:
  // `collectionFolder` empty: no trainer is installed.
  explicit TakeOverCommand(std::string collectionFolder)
      : folder_(std::move(collectionFolder)), choice_(folder_) {}

  // The take-over command from the button, the tabbed layout's button or the
  // popup item.
  void Run(const TakeOverSource& source, const TakeOverPorts& ports);

  bool CollectionsAvailable() const { return collectionsAvailable_; }
  bool TreeFilled() const { return treeFilled_; }

 private:
  void TakeOverSelectedEntry(const TakeOverSource& source, const TakeOverPorts& ports);

  std::string folder_;
  bool collectionsAvailable_ = true;
  bool treeFilled_ = false;
  std::vector<CollectionGroup> groups_;
  CollectionChoice choice_;
};

}  // namespace rure::trainer
