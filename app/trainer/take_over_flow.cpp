/*
 * Carries one selected dictionary result into a trainer collection. Run refuses when no collection
 * folder is set. TakeOverSelectedEntry then checks the results and the selection, reads the second
 * language's collection groups on first use and runs the ports' choose dialog. It then builds a
 * card from the split result line and turns WriteTakeOver's refusals into notices. groups_,
 * choice_ and both flags stay on the command, so later runs reuse the tree and the last choice.
 * Once a read finds no groups, every later run refuses without reading again.
 */
#include "app/trainer/take_over_flow.h"

#include "formats/dictionary/text_trim.h"

namespace rure::trainer {

void SplitResultLine(const std::string& line, int searchDirection, std::string& s1,
                     std::string& s2) {
  const size_t first = line.find('|');
  const std::string left = dictionary::Trim(line.substr(0, first));
  std::string right;
  if (first != std::string::npos) {
    const size_t second = line.find('|', first + 1);
    // A missing second bar makes the length npos, so the right column runs to the line's end.
    right = dictionary::Trim(line.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                 : second - first - 1));
  }
  // Direction 1 gives language 1 the left column; any other value swaps the columns.
  s1 = searchDirection == 1 ? left : right;
  s2 = searchDirection == 1 ? right : left;
}

void TakeOverCommand::Run(const TakeOverSource& source, const TakeOverPorts& ports) {
  if (folder_.empty()) {
    ports.notice(Notice{kTextNoTrainer, 3, true, false, /*problem=*/true});
    return;
  }
  TakeOverSelectedEntry(source, ports);
}

void TakeOverCommand::TakeOverSelectedEntry(const TakeOverSource& source,
                                            const TakeOverPorts& ports) {
  if (source.resultLines.empty()) {
    ports.notice(Notice{kTextNoResults, 2});
    if (ports.focusSearchField) ports.focusSearchField();
    return;
  }
  if (source.selectedRow < 0 || source.selectedRow >= static_cast<int>(source.resultLines.size())) {
    ports.notice(Notice{kTextNoSelection, 2});
    return;
  }
  if (!collectionsAvailable_) {
    ports.notice(Notice{kTextNoCollection, 2, true, /*twoButtons=*/true});
    return;
  }
  if (!treeFilled_) {
    groups_ = ReadCollectionList(folder_, source.languageName2);
    if (groups_.empty()) {
      collectionsAvailable_ = false;
      ports.notice(Notice{kTextNoCollection, 2, true, /*twoButtons=*/true});
      return;
    }
    treeFilled_ = true;
  }
  if (!ports.choose(groups_, choice_)) return;

  TakeOverCard card;
  SplitResultLine(source.resultLines[static_cast<size_t>(source.selectedRow)],
                  source.searchDirection, card.s1, card.s2);
  // Only the low byte is the word type: 0x101 becomes 1.
  card.wordType = source.selectedWordType & 0xFF;
  card.lesson = choice_.ChosenLesson();
  card.languageName1 = source.languageName1;
  card.languageName2 = source.languageName2;
  switch (WriteTakeOver(choice_.Target(), card, ports.soundNumbers)) {
    case TakeOverOutcome::kWritten:
      break;
    case TakeOverOutcome::kVocabularyTableBusy:
      ports.notice(Notice{kTextTableBusy, 3});
      break;
    case TakeOverOutcome::kOldFormat:
      ports.notice(Notice{kTextOldFormat, 3});
      break;
  }
}

}  // namespace rure::trainer
