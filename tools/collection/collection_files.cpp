/*
 * Creates, lists, reads and exports vocabulary-trainer collections kept in a "Voc" folder. The
 * folder holds a list table naming every collection, and each collection has a card table, a
 * lesson table and a header file. Creation builds tables through the engine's create calls, then
 * records the collection in the list table through TOrreryTable; reading and export open tables
 * shared. Every public function returns an error text that is empty on success. Engine failures
 * are formatted by EngineFailure, and exceptions from the table component are turned into their
 * text by Guarded.
 */
#include "tools/collection/collection_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/lookup/word_types.h"
#include "app/trainer/collection_header.h"
#include "app/trainer/take_over.h"
#include "app/trainer/trainer_tables.h"
#include "engine/qrd60.h"
#include "platform/code_page.h"
#include "tables/orrery_error.h"
#include "tables/orrery_table.h"

namespace rure::collection {
namespace {

namespace fs = std::filesystem;
using trainer::TableAccess;

constexpr uint16_t kTextWidth = 100;  // as wide as a dictionary's words
// Width of the SI1 and SI2 fields of the card table.
constexpr uint16_t kKeyWidth = 20;

// Gives, for example, "cannot create X: <engine text> (<code>)", with "unknown error" when the
// engine has no text.
std::string EngineFailure(const std::string& what) {
  const char* text = qm_ErrorText();
  return what + ": " + (text != nullptr && *text ? text : "unknown error") + " (" +
         std::to_string(qm_ErrorCode()) + ")";
}

// Creates a table with its fields and, when `tagKey` is given, one tag whose
// index file lies in a folder of the table's own ("<table>.tags/"), so that
// the tags of several tables in one folder never share a file name.
std::string CreateTable(const fs::path& path, const std::vector<QmFieldDef>& fields,
                        const char* tagName = nullptr, const char* tagKey = nullptr) {
  // Clearing first makes a later EngineFailure report this call's error and not an older one.
  qm_ClearError();
  if (qm_Create(path.c_str(), nullptr, static_cast<int32_t>(fields.size()), fields.data(),
                QM_NSX) < 1) {
    return EngineFailure("cannot create " + path.string());
  }
  // The index is created on the table just created, which is still open. If this step fails, the
  // table is closed but its file stays in place.
  if (tagName != nullptr) {
    fs::path tagFolder = path;
    // For "VOCL.dbf" the tag folder is "VOCL.tags", and the index file inside is named after the
    // tag, such as "INR.ntx".
    tagFolder.replace_extension(".tags");
    std::error_code error;
    fs::create_directories(tagFolder, error);
    const fs::path tagFile = tagFolder / (std::string(tagName) + ".ntx");
    if (error || !qm_IndexCreate(tagFile.c_str(), tagKey, nullptr, 0, 0)) {
      const std::string failure = EngineFailure("cannot create " + tagFile.string());
      qm_Close();
      return failure;
    }
  }
  if (!qm_Close()) return EngineFailure("cannot close " + path.string());
  return {};
}

bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > 7) return false;  // T + "L" must fit 8 characters
  for (char c : name) {
    // The cast to unsigned char keeps characters above 127 valid arguments for std::isalnum.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

std::string HeaderPath(const std::string& folder, const std::string& name) {
  return trainer::WithFolderSeparator(folder) + name + ".lvh";
}

// Runs `work`, turning the table component's exceptions into error texts.
template <typename Work>
std::string Guarded(Work work) {
  // Only std::exception and its subclasses are caught; anything else propagates to the caller.
  try {
    return work();
  } catch (const std::exception& error) {
    return error.what();
  }
}

// Spaces and tabs become underscores, so a name stays one space-separated tag: "Unit 3" gives
// "Unit_3".
std::string Tag(std::string text) {
  for (char& c : text) {
    if (c == ' ' || c == '\t') c = '_';
  }
  return text;
}

// Tabs and line breaks become spaces, so each card fills exactly one line of three tab-separated
// columns.
std::string TsvField(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace

// "/home/u" gives "/home/u/Voc/", always with a trailing "/".
std::string CollectionFolder(const std::string& directory) {
  return (fs::path(directory) / "Voc").string() + "/";
}

// Creates the Voc folder and the list table, with tag IDATEI on DATEI. An existing list table is
// left as it is, so repeated calls do not recreate it.
std::string InitTrainerDirectory(const std::string& directory) {
  const fs::path folder = fs::path(directory) / "Voc";
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return "cannot create " + folder.string() + ": " + error.message();
  const fs::path list = folder / trainer::kCollectionListFile;
  if (fs::exists(list, error)) return {};
  return CreateTable(list,
                     {{"DATEI", 'C', 8, 0}, {"SPRACHE", 'C', 30, 0}, {"GRUPPE", 'C', 40, 0},
                      {"TEXT", 'C', 60, 0}},
                     "IDATEI", "DATEI");
}

// Steps in order: check the name, reject a duplicate, create the card table, create the lesson
// table with tag INR on NR, write the header, and append the collection to the list. A failing
// step returns at once and leaves the files of earlier steps in place.
std::string CreateCollection(const std::string& folder, const NewCollection& collection) {
  if (!ValidName(collection.name)) {
    return "collection name \"" + collection.name + "\" must be 1 to 7 letters or digits";
  }
  std::vector<ListedCollection> listed;
  // Listing opens the list table, so InitTrainerDirectory must have created it before a collection
  // can be made.
  if (std::string failure = ListCollections(folder, listed); !failure.empty()) return failure;
  for (const ListedCollection& existing : listed) {
    // Both names are upper-cased, so "abc" collides with an existing "ABC".
    if (platform::AsciiUpper(existing.file) == platform::AsciiUpper(collection.name)) {
      return "collection " + collection.name + " exists already";
    }
  }
  const trainer::CollectionHeader header =
      trainer::CollectionHeader::NewCollection(collection.name);
  const fs::path base(folder);
  // The same fields ReadCards reads: NR number, S1 and S2 texts, KAR box, LEK lesson, ART word
  // type, and WF1 to WF5 recording numbers, plus the SI1 and SI2 keys.
  std::vector<QmFieldDef> cardFields = {
      {"NR", 'N', 10, 0},  {"S1", 'C', kTextWidth, 0}, {"S2", 'C', kTextWidth, 0},
      {"SI1", 'C', kKeyWidth, 0}, {"SI2", 'C', kKeyWidth, 0}, {"KAR", 'N', 3, 0},
      {"LEK", 'N', 3, 0},  {"ART", 'N', 2, 0},          {"KAT", 'N', 3, 0},
      {"WF1", 'N', 10, 0}, {"WF2", 'N', 10, 0},         {"WF3", 'N', 10, 0},
      {"WF4", 'N', 10, 0}, {"WF5", 'N', 10, 0}};
  if (std::string failure =
          CreateTable(base / trainer::TableFileName(header.TableName()), cardFields);
      !failure.empty()) {
    return failure;
  }
  std::vector<QmFieldDef> lessonFields = {{"NR", 'N', 3, 0}, {"NAME", 'C', 50, 0}};
  static const char* const kBoxes[] = {"KASTEN1", "KASTEN2", "KASTEN3", "KASTEN4",
                                       "KASTEN5", "KASTEN6", "KASTEN7"};
  for (const char* box : kBoxes) lessonFields.push_back({box, 'N', 6, 0});
  if (std::string failure = CreateTable(base / trainer::TableFileName(header.LessonTableName()),
                                        lessonFields, "INR", "NR");
      !failure.empty()) {
    return failure;
  }
  if (std::string failure = trainer::WriteCollectionHeader(HeaderPath(folder, collection.name),
                                                            header);
      !failure.empty()) {
    return failure;
  }
  // The list table is opened exclusively, and the UTF-8 texts are converted to ANSI before they
  // are stored.
  return Guarded([&] {
    orrery::TOrreryTable list("Inhalt");
    trainer::OpenTrainerTable(list, folder, trainer::kCollectionListFile, TableAccess::kExclusive);
    list.AppendBlank();
    list.FieldByName("DATEI").SetAsString(collection.name);
    list.FieldByName("SPRACHE").SetAsString(platform::Utf8ToAnsi(collection.language));
    list.FieldByName("GRUPPE").SetAsString(platform::Utf8ToAnsi(collection.group));
    list.FieldByName("TEXT").SetAsString(platform::Utf8ToAnsi(collection.title));
    list.Post();
    list.Close();
    return std::string();
  });
}

// Number is zeroed first and set only after the header is written, so it stays 0 on every failure.
// Duplicates are compared on the converted, cut name, so two titles that differ only past
// kLessonNameLength collide.
std::string AddLesson(const std::string& folder, const std::string& name,
                      const std::string& title, int& number) {
  number = 0;
  const std::string headerPath = HeaderPath(folder, name);
  trainer::CollectionHeader header = trainer::ReadCollectionHeader(headerPath);
  if (!header.Valid()) return "no valid collection header " + headerPath;
  if (header.LessonCount() >= trainer::kMaxLessons) {
    return "the collection holds the largest number of lessons already";
  }
  const std::string lessonName = platform::Utf8ToAnsi(title).substr(0, trainer::kLessonNameLength);
  if (lessonName.find_first_not_of(' ') == std::string::npos) return "the lesson needs a name";
  return Guarded([&] {
    trainer::LessonSlots slots = trainer::LoadLessons(folder, header.LessonTableName());
    std::vector<trainer::LessonSlot> listed = slots.Filled(header.LessonCount());
    for (const trainer::LessonSlot& lesson : listed) {
      if (lesson.name == lessonName) return "a lesson named \"" + title + "\" exists already";
    }
    const int newNumber = trainer::NewLessonNumber(slots, header.LessonCount());
    if (newNumber == 0) return std::string("every lesson number is taken");
    trainer::LessonSlot& slot = slots[newNumber];
    slot.number = newNumber;
    slot.name = lessonName;
    listed.push_back(slot);
    // The lesson table is written before the header, so a failing header write leaves the new
    // lesson already in the lesson table.
    trainer::SaveLessons(folder, header.LessonTableName(), listed);
    header.SetLessonCount(header.LessonCount() + 1);
    header.MarkLesson(newNumber);
    header.SetLastChange(trainer::TodayAsDayCount());
    if (std::string failure = trainer::WriteCollectionHeader(headerPath, header);
        !failure.empty()) {
      return failure;
    }
    number = newNumber;
    return std::string();
  });
}

// Collections come in IDATEI order, that is by DATEI. On an exception, out keeps the entries read
// before it.
std::string ListCollections(const std::string& folder, std::vector<ListedCollection>& out) {
  out.clear();
  return Guarded([&] {
    orrery::TOrreryTable list("Inhalt");
    trainer::OpenTrainerTable(list, folder, trainer::kCollectionListFile, TableAccess::kShared);
    list.SetIndexName("IDATEI");
    for (list.First(); !list.Eof(); list.Next()) {
      out.push_back({list.FieldByName("DATEI").AsString(),
                     platform::AnsiToUtf8(list.FieldByName("SPRACHE").AsString()),
                     platform::AnsiToUtf8(list.FieldByName("GRUPPE").AsString()),
                     platform::AnsiToUtf8(list.FieldByName("TEXT").AsString())});
    }
    list.Close();
    return std::string();
  });
}

std::string ReadLessons(const std::string& folder, const std::string& name,
                        std::vector<trainer::LessonSlot>& out) {
  const trainer::CollectionHeader header = trainer::ReadCollectionHeader(HeaderPath(folder, name));
  if (!header.Valid()) return "no valid collection header " + HeaderPath(folder, name);
  return Guarded([&] {
    out = trainer::LoadLessons(folder, header.LessonTableName()).Filled(header.LessonCount());
    return std::string();
  });
}

// A lesson of 0 takes every card. Only non-zero WF values become recordings.
std::string ReadCards(const std::string& folder, const std::string& name, int lesson,
                      std::vector<Card>& out) {
  out.clear();
  const trainer::CollectionHeader header = trainer::ReadCollectionHeader(HeaderPath(folder, name));
  if (!header.Valid()) return "no valid collection header " + HeaderPath(folder, name);
  return Guarded([&] {
    orrery::TOrreryTable cards("Vokabeln");
    trainer::OpenTrainerTable(cards, folder, trainer::TableFileName(header.TableName()),
                              TableAccess::kShared);
    for (cards.First(); !cards.Eof(); cards.Next()) {
      Card card;
      card.lesson = cards.FieldByName("LEK").AsInteger();
      if (lesson != 0 && card.lesson != lesson) continue;
      card.number = cards.FieldByName("NR").AsInteger();
      card.s1 = cards.FieldByName("S1").AsString();
      card.s2 = cards.FieldByName("S2").AsString();
      card.wordType = cards.FieldByName("ART").AsInteger();
      card.box = cards.FieldByName("KAR").AsInteger();
      for (int i = 1; i <= trainer::kSoundNumberFields; ++i) {
        const int recording = cards.FieldByName("WF" + std::to_string(i)).AsInteger();
        if (recording != 0) card.recordings.push_back(recording);
      }
      out.push_back(std::move(card));
    }
    cards.Close();
    return std::string();
  });
}

std::string ExportCards(const std::string& folder, const std::string& name,
                        const std::string& file) {
  std::vector<Card> cards;
  if (std::string failure = ReadCards(folder, name, 0, cards); !failure.empty()) return failure;
  std::vector<trainer::LessonSlot> lessons;
  if (std::string failure = ReadLessons(folder, name, lessons); !failure.empty()) return failure;
  const lookup::WordTypeNames wordTypes;
  const std::string temporary = file + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    for (const Card& card : cards) {
      std::string tags;
      // A card whose lesson number is absent from the lesson list gets no lesson tag.
      for (const trainer::LessonSlot& lesson : lessons) {
        if (lesson.number == card.lesson) tags = Tag(platform::AnsiToUtf8(lesson.name));
      }
      if (card.wordType > 0) {
        const std::string type = Tag(platform::AnsiToUtf8(wordTypes.Name(card.wordType)));
        if (!type.empty()) tags += (tags.empty() ? "" : " ") + type;
      }
      out << TsvField(platform::AnsiToUtf8(card.s2)) << '\t'
          << TsvField(platform::AnsiToUtf8(card.s1)) << '\t' << tags << '\n';
    }
    out.flush();
    // The stream state is checked after the flush, and on failure the partial file is removed.
    if (!out) {
      std::remove(temporary.c_str());
      return "cannot write " + file;
    }
  }
  if (std::rename(temporary.c_str(), file.c_str()) != 0) {
    std::remove(temporary.c_str());
    return "cannot write " + file;
  }
  return {};
}

}  // namespace rure::collection
