// The picture sets of the main window's tabbed layout, each a bitmap list
// (".bml", app/toolkit/bitmap_list_file.h) in the program's directory:
//   "Buttons.bml"  the buttons right of the result list, three faces each
//                  (normal, hot, pressed): 0-2 reverse search, 3-5 filter
//                  toggle without a filter, 6-8 with a filter, 9-11 trainer
//                  take-over, 12-14 sound buttons
//   "Tab.bml"      the language tabs: 0-2 (normal, hot, pressed)
//   "Search.bml"   the search-language buttons: 0-2 normal faces, 3-5 the
//                  faces of the pressed (current) search language
// A set that is missing or damaged is empty; its controls keep their drawn
// faces.
#pragma once

#include <QPixmap>
#include <string>
#include <vector>

namespace rure::shell {

inline constexpr const char* kButtonsSetFile = "Buttons.bml";
inline constexpr const char* kTabSetFile = "Tab.bml";
inline constexpr const char* kSearchSetFile = "Search.bml";

struct TabbedBitmapSets {
  std::vector<QPixmap> buttons;
  std::vector<QPixmap> tabs;
  std::vector<QPixmap> search;
};

// The decoded pictures of one bitmap-list file; empty when the file cannot
// be read, is not a bitmap list, or holds a piece that is no picture.
std::vector<QPixmap> LoadBitmapSet(const std::string& path);

// Each of the three sets from the first of `directories` (program-style
// paths ending in a separator, or empty for the working directory) that
// holds it.
TabbedBitmapSets LoadTabbedBitmapSets(const std::vector<std::string>& directories);

// Picture `index` of `set`, or a null pixmap when the set is shorter.
QPixmap SetPicture(const std::vector<QPixmap>& set, int index);

}  // namespace rure::shell
