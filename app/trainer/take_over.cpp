/*
 * Writes one dictionary entry as a new card. WriteTakeOver opens the vocabulary table exclusively,
 * refuses old-format collections, and appends the card under the header's next card number. It
 * then updates and writes the header, saves lessons added in the dialog, and counts the card in
 * box 1 of its lesson. The finder made by DictionarySoundNumbers supplies the card's recording
 * numbers.
 */
#include "app/trainer/take_over.h"

#include <algorithm>
#include <stdexcept>

#include "app/sound/sound_numbers.h"
#include "app/trainer/trainer_tables.h"
#include "formats/dictionary/search_key.h"
#include "formats/dictionary/text_trim.h"
#include "tables/orrery_table.h"

namespace rure::trainer {
namespace {

void AppendCard(orrery::TOrreryTable& table, int32_t number, const TakeOverCard& card,
                const std::vector<int>& sounds) {
  // The trimmed texts are both stored and fed to the search keys, so a stored text and its key
  // always agree.
  const std::string s1 = dictionary::Trim(card.s1);
  const std::string s2 = dictionary::Trim(card.s2);
  table.AppendBlank();
  table.FieldByName("NR").SetAsInteger(number);
  table.FieldByName("S1").SetAsString(s1);
  table.FieldByName("S2").SetAsString(s2);
  table.FieldByName("SI1").SetAsString(dictionary::MakeSearchKey(s1, card.languageName1));
  table.FieldByName("SI2").SetAsString(dictionary::MakeSearchKey(s2, card.languageName2));
  table.FieldByName("KAR").SetAsInteger(1);
  table.FieldByName("LEK").SetAsInteger(card.lesson);
  table.FieldByName("ART").SetAsInteger(card.wordType);
  table.FieldByName("KAT").SetAsInteger(0);
  // Missing numbers are written as 0, and numbers past the fifth are dropped. For example, three
  // sounds fill WF1 to WF3 and leave WF4 and WF5 at zero.
  for (int i = 0; i < kSoundNumberFields; ++i) {
    const int value = i < static_cast<int>(sounds.size()) ? sounds[static_cast<size_t>(i)] : 0;
    table.FieldByName("WF" + std::to_string(i + 1)).SetAsInteger(value);
  }
  table.Post();
}

void CountInLesson(const std::string& folder, const std::string& lessonTable, int lesson) {
  orrery::TOrreryTable table("Lektionen");
  OpenTrainerTable(table, folder, TableFileName(lessonTable), TableAccess::kExclusive);
  table.SetIndexName("INR");
  // The lesson is counted only when the found record carries exactly that number. A lesson missing
  // from the table stays uncounted without an error.
  if (table.Seek(std::to_string(lesson)) && table.FieldByName("NR").AsInteger() == lesson) {
    table.Edit();
    orrery::TOrreryField& first = table.FieldByName("KASTEN1");
    first.SetAsInteger(first.AsInteger() + 1);
    table.Post();
  }
  table.Close();
}

}  // namespace

SoundNumberFinder DictionarySoundNumbers(orrery::TOrreryTable& dictionary,
                                         std::string languageName2) {
  // The dictionary table is captured by reference, so it must outlive the finder; the language
  // name is held as a copy.
  return [&dictionary, languageName2](const std::string& s2, int wordType) {
    sound::SoundList list{};
    const int taken = sound::FindSoundNumbers(list, s2, dictionary, wordType, sound::kMaxSoundParts,
                                              sound::kSoundSeparator,
                                              sound::kSoundAlternativeSeparator,
                                              dictionary::Side::kForeign, languageName2);
    // A negative result from the search gives no numbers.
    return std::vector<int>(list.begin(), list.begin() + std::max(taken, 0));
  };
}

TakeOverOutcome WriteTakeOver(TakeOverTarget& target, const TakeOverCard& card,
                              const SoundNumberFinder& soundNumbers) {
  CollectionHeader& header = target.header;
  const std::string tableName = header.TableName();
  orrery::TOrreryTable vocabulary("Vokabeln");
  try {
    OpenTrainerTable(vocabulary, target.folder, TableFileName(tableName), TableAccess::kExclusive);
  } catch (const std::exception&) {
    return TakeOverOutcome::kVocabularyTableBusy;
  }
  // The table is opened before the format check, so a busy table is reported even for an
  // old-format collection.
  if (header.OldFormat()) {
    vocabulary.Close();
    return TakeOverOutcome::kOldFormat;
  }
  const std::vector<int> sounds =
      soundNumbers ? soundNumbers(card.s2, card.wordType) : std::vector<int>{};
  const int32_t number = header.NextCardNumber();
  AppendCard(vocabulary, number, card, sounds);
  vocabulary.Close();
  header.SetNextCardNumber(number + 1);

  header.SetCardCount(header.CardCount() + 1);
  header.SetSecondCardCount(header.SecondCardCount() + 1);
  header.SetLastChange(TodayAsDayCount());
  // The counters change only in the in-memory header until this write; a failed write throws with
  // its error text.
  if (const std::string failure = WriteCollectionHeader(target.headerPath, header);
      !failure.empty()) {
    throw std::runtime_error(failure);
  }
  if (target.lessonsAdded) {
    SaveLessons(target.folder, header.LessonTableName(), target.listedLessons);
    // Clearing the flag keeps a further card taken over into the same target from saving the
    // lessons again.
    target.lessonsAdded = false;
  }
  // The lessons are saved first, so a lesson just added in the dialog is already in the table when
  // its box 1 is counted.
  CountInLesson(target.folder, header.LessonTableName(), card.lesson);
  return TakeOverOutcome::kWritten;
}

}  // namespace rure::trainer
