// Vocabulary collections made and read without the trainer program: a
// trainer directory with "Voc\INHALT.DBF", collections with their header,
// vocabulary table and lesson table, lessons, and the cards as text.
#pragma once

#include <string>
#include <vector>

#include "app/trainer/collection_list.h"
#include "app/trainer/lesson_slots.h"

namespace rure::collection {

// Every function returns an error text, empty on success.

// Makes DIR/Voc with an empty collection list (tag IDATEI). An existing list
// is kept.
std::string InitTrainerDirectory(const std::string& directory);

// The collection folder of a trainer directory: DIR + "/Voc/".
std::string CollectionFolder(const std::string& directory);

struct NewCollection {
  std::string name;      // DATEI and the table name: 1 to 7 letters or digits
  std::string language;  // SPRACHE, the foreign language's display name
  std::string group;     // GRUPPE
  std::string title;     // TEXT
};

// Adds a collection: header (mark, table name, next card number 1, zero
// counters), vocabulary table, lesson table with tag INR, and its row in the
// collection list. Refuses a name already listed.
std::string CreateCollection(const std::string& folder, const NewCollection& collection);

// Adds a lesson as the take-over dialog does: the number from
// NewLessonNumber, the header's lesson count and lesson byte, the lesson
// table. `number` receives the new lesson's number.
std::string AddLesson(const std::string& folder, const std::string& name,
                      const std::string& title, int& number);

struct ListedCollection {
  std::string file, language, group, title;
};
std::string ListCollections(const std::string& folder, std::vector<ListedCollection>& out);

struct Card {
  int number = 0;
  std::string s1, s2;  // as stored (Windows-1252)
  int lesson = 0;
  int wordType = 0;
  int box = 0;
  std::vector<int> recordings;
};
// The cards of a collection in record order; lesson 0 gives all.
std::string ReadCards(const std::string& folder, const std::string& name, int lesson,
                      std::vector<Card>& out);

// The lessons listed in the collection's header count, in number order.
std::string ReadLessons(const std::string& folder, const std::string& name,
                        std::vector<trainer::LessonSlot>& out);

// One card per line in UTF-8: front (language 2), tab, back (language 1),
// tab, tags (the lesson's name and the word type, blanks turned into "_"),
// the form flash-card programs import as tab-separated text.
std::string ExportCards(const std::string& folder, const std::string& name,
                        const std::string& file);

}  // namespace rure::collection
