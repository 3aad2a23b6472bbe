/*
 * Loads the picture sets of the tabbed layout. LoadTabbedBitmapSets looks for each of the three
 * set files in the given directories in turn. LoadBitmapSet turns one bitmap-list file into
 * PNG-decoded pictures, and SetPicture reads one picture with a bounds check.
 */
#include "app/shell/forms/tabbed_bitmap_sets.h"

#include <fstream>
#include <iterator>

#include "app/toolkit/bitmap_list_file.h"
#include "platform/paths.h"

namespace rure::shell {
namespace {

std::vector<QPixmap> LoadFirstFound(const std::vector<std::string>& directories,
                                     const char* file) {
  // Directories are tried in order and the file name is appended directly, so each directory needs
  // its trailing separator. A damaged file counts as missing, and the next directory is tried.
  for (const std::string& directory : directories) {
    std::vector<QPixmap> set = LoadBitmapSet(platform::ResolvePath(directory + file));
    if (!set.empty()) return set;
  }
  return {};
}

}  // namespace

std::vector<QPixmap> LoadBitmapSet(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto pieces = toolkit::ParseBitmapList(bytes);
  if (!pieces) return {};
  std::vector<QPixmap> pictures;
  pictures.reserve(pieces->size());
  // All or nothing: one piece that does not decode as PNG discards the whole set.
  for (const std::string& piece : *pieces) {
    QPixmap picture;
    if (!picture.loadFromData(reinterpret_cast<const uchar*>(piece.data()),
                              static_cast<uint>(piece.size()), "PNG")) {
      return {};
    }
    pictures.push_back(picture);
  }
  return pictures;
}

TabbedBitmapSets LoadTabbedBitmapSets(const std::vector<std::string>& directories) {
  return {LoadFirstFound(directories, kButtonsSetFile), LoadFirstFound(directories, kTabSetFile),
          LoadFirstFound(directories, kSearchSetFile)};
}

QPixmap SetPicture(const std::vector<QPixmap>& set, int index) {
  if (index < 0 || index >= static_cast<int>(set.size())) return QPixmap();
  return set[static_cast<size_t>(index)];
}

}  // namespace rure::shell
