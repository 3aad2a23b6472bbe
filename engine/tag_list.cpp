#include "engine/tag_list.h"

#include <strings.h>

#include <cstdio>
#include <fstream>
#include <string_view>

#include "platform/file_names.h"
#include "platform/paths.h"

namespace qm {
namespace {

constexpr const char* kTagListExtension = ".TAG";

size_t NameStart(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

std::string DirectoryOf(const std::string& path) { return path.substr(0, NameStart(path)); }

// How a list names an index file: relative to the table's directory when it
// lies in it or below it (so the table moves with its tags), otherwise its
// full path.
std::string ListedName(const std::string& tablePath, const std::string& indexPath) {
  std::string index = platform::FullPath(indexPath);
  std::string directory = DirectoryOf(platform::FullPath(tablePath));
  if (index.size() > directory.size() && index.compare(0, directory.size(), directory) == 0) {
    return index.substr(directory.size());
  }
  return index;
}

std::string Resolved(const std::string& tablePath, const std::string& listed) {
  bool absolute = !listed.empty() && (listed[0] == '/' || listed[0] == '\\' ||
                                      (listed.size() > 1 && listed[1] == ':'));
  return absolute ? listed : DirectoryOf(tablePath) + listed;
}

bool SameFile(const std::string& a, const std::string& b) {
  return strcasecmp(platform::FullPath(a).c_str(), platform::FullPath(b).c_str()) == 0;
}

}  // namespace

std::string TagListPath(const std::string& tablePath) {
  // A new list takes the case of the table's extension ("ours.dbf" has
  // "ours.tag"); an existing list of another case is still found.
  return platform::ResolvePath(platform::CompanionName(tablePath, kTagListExtension));
}

bool ReadTagList(const std::string& tablePath, std::vector<std::string>* files) {
  files->clear();
  const std::string listPath = TagListPath(tablePath);
  std::ifstream list(listPath, std::ios::binary);
  if (!list) {
    FILE* probe = std::fopen(listPath.c_str(), "rb");
    if (probe != nullptr) std::fclose(probe);
    return probe == nullptr;  // no list: no tags; an unreadable one fails
  }
  std::string line;
  while (std::getline(list, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) files->push_back(Resolved(tablePath, line));
  }
  return !list.bad();
}

bool AddToTagList(const std::string& tablePath, const std::string& indexPath) {
  std::vector<std::string> files;
  if (!ReadTagList(tablePath, &files)) return false;
  for (const std::string& file : files) {
    if (SameFile(file, indexPath)) return true;
  }
  std::string text;
  for (const std::string& file : files) text += ListedName(tablePath, file) + "\n";
  text += ListedName(tablePath, indexPath) + "\n";

  const std::string listPath = TagListPath(tablePath);
  const std::string temporary = listPath + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), listPath.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace qm
