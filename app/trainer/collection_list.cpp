/*
 * Reads the collection list table in tag IDATEI order and keeps the records of one language that
 * have a file name. It collects them into groups by exact group name, creating each group when its
 * name first appears. After the table is closed, the groups are sorted by name, and then each
 * group's collections are sorted by text.
 */
#include "app/trainer/collection_list.h"

#include <algorithm>

#include "app/trainer/trainer_tables.h"
#include "tables/orrery_table.h"

namespace rure::trainer {

std::vector<CollectionGroup> ReadCollectionList(const std::string& folder,
                                                const std::string& languageName) {
  std::vector<CollectionGroup> groups;
  orrery::TOrreryTable table("Inhalt");
  OpenTrainerTable(table, folder, kCollectionListFile, TableAccess::kShared);
  table.SetIndexName("IDATEI");
  for (table.First(); !table.Eof(); table.Next()) {
    const std::string file = table.FieldByName("DATEI").AsString();
    if (table.FieldByName("SPRACHE").AsString() != languageName || file.empty()) continue;
    const std::string groupName = table.FieldByName("GRUPPE").AsString();
    // A linear, case-sensitive search by name, so names that differ only in case make separate
    // groups.
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const CollectionGroup& g) { return g.name == groupName; });
    if (group == groups.end()) group = groups.insert(groups.end(), CollectionGroup{groupName, {}});
    group->collections.push_back({table.FieldByName("TEXT").AsString(),
                                  file.substr(0, kCollectionFileLength)});
  }
  table.Close();
  // Stable sorts keep the IDATEI order among groups, or among collections, whose names are equal.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const CollectionGroup& a, const CollectionGroup& b) { return a.name < b.name; });
  for (CollectionGroup& group : groups) {
    std::stable_sort(group.collections.begin(), group.collections.end(),
                     [](const CollectionEntry& a, const CollectionEntry& b) { return a.text < b.text; });
  }
  return groups;
}

}  // namespace rure::trainer
