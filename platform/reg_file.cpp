/*
 * Turns the text of a .reg export into a list of keys with their values, and formats such a list
 * back into text. ParseRegFile hands the text to Parser, which splits it into lines once and walks
 * them in order. Each section header sets the current key, and value and deletion lines change
 * Parser's own tables. Only at the end are the unmarked keys and values copied out, in the order
 * they were first created. FormatRegFile writes names and texts with the escapes that ReadQuoted
 * undoes.
 */
#include "platform/reg_file.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "platform/ascii_case.h"

namespace platform {
namespace {

// Strips spaces and tabs at both ends and also a trailing '\r'. That is how CRLF lines lose their
// carriage return after the split on '\n'.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// "A\\B\" -> "A\B": components without empty ones.
std::string NormaliseKeyPath(std::string_view path) {
  std::string out;
  size_t start = 0;
  // The loop runs while start <= size, so the piece after the last separator is read too. A
  // leading, doubled or trailing separator yields an empty piece, which is skipped.
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      if (!out.empty()) out += '\\';
      out.append(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return out;
}

// Reads a quoted string starting at text[pos] == '"'; on success `pos` is
// just past the closing quote.
bool ReadQuoted(std::string_view text, size_t& pos, std::string& out) {
  out.clear();
  size_t i = pos + 1;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      out += text[i + 1];
      i += 2;
    } else if (c == '"') {
      pos = i + 1;
      return true;
    } else {
      out += c;
      ++i;
    }
  }
  return false;
}

bool ParseDword(std::string_view hex, uint32_t& value) {
  // At most eight hex digits are accepted, so the value fits in 32 bits: "FFFFFFFF" gives
  // 0xFFFFFFFF and nine digits are refused. Any non-hex character, as in "xyz", fails the whole
  // parse.
  if (hex.empty() || hex.size() > 8) return false;
  value = 0;
  for (char c : hex) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return true;
}

// The case-insensitive identity of a key path or value name.
std::string Folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Counts components by their separators, so the normalised path "A\B\C" has depth 3. Section
// compares this against kMaxRegistryKeyDepth.
size_t Depth(std::string_view path) {
  return static_cast<size_t>(std::count(path.begin(), path.end(), '\\')) + 1;
}

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

// Reads the lines once. Keys and values are found through maps of their
// folded names, and deletions only mark what they remove (the marked entries
// go at the end), so that the time grows with the size of the text, not
// with its square.
class Parser {
 public:
  // The lines are views into `text`, which must outlive the parser. A last line without '\n' is
  // kept, while a final '\n' adds no empty line.
  explicit Parser(std::string_view text) {
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      lines_.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  }

  // Lines starting with anything other than '[', '"', '@' or ';' are ignored. After the pass,
  // erased keys and values are dropped. A key whose header appeared twice stays at the place of
  // its first appearance.
  std::vector<RegFileKey> Run() {
    for (line_ = 0; line_ < lines_.size(); ++line_) {
      std::string_view line = TrimBlanks(lines_[line_]);
      if (line.empty() || line.front() == ';') continue;
      if (line.front() == '[') {
        Section(line);
      } else if (line.front() == '"' || line.front() == '@') {
        Value(line);
      }
    }
    std::vector<RegFileKey> keys;
    for (size_t k = 0; k < keys_.size(); ++k) {
      if (keys_[k].erased) continue;
      RegFileKey key{std::move(keys_[k].path), {}};
      for (Entry& value : keys_[k].values) {
        if (!value.erased) key.values.push_back(std::move(value.value));
      }
      keys.push_back(std::move(key));
    }
    return keys;
  }

 private:
  // Erasure marks the slot instead of removing it, so the indexes stored in valueIndex stay valid.
  struct Entry {
    RegFileValue value;
    bool erased = false;
  };
  struct Key {
    std::string path;
    std::vector<Entry> values;
    std::unordered_map<std::string, size_t> valueIndex;  // folded name -> index
    bool erased = false;
  };

  // current_ is reset first, so value lines after a malformed, deleting or too deep header go
  // nowhere until the next valid header. The last ']' ends the name. A repeated header, in any
  // case, finds the existing Key through keyIndex_ and keeps its first spelling of the path.
  void Section(std::string_view line) {
    size_t close = line.rfind(']');
    current_ = -1;
    if (close == std::string_view::npos || close < 1) return;
    std::string_view inner = line.substr(1, close - 1);
    if (!inner.empty() && inner.front() == '-') {
      Erase(NormaliseKeyPath(inner.substr(1)));
      return;
    }
    std::string path = NormaliseKeyPath(inner);
    if (path.empty() || Depth(path) > kMaxRegistryKeyDepth) return;
    auto [at, added] = keyIndex_.try_emplace(Folded(path), keys_.size());
    if (added) keys_.push_back(Key{path, {}, {}, false});
    current_ = static_cast<long>(at->second);
  }

  // "[-KEY]": the key and every key below it. The folded paths of the keys
  // below KEY all start with "key\", so they lie together in the map.
  void Erase(const std::string& path) {
    if (path.empty()) return;
    const std::string folded = Folded(path);
    if (auto at = keyIndex_.find(folded); at != keyIndex_.end()) {
      keys_[at->second].erased = true;
      keyIndex_.erase(at);
    }
    const std::string below = folded + '\\';
    // lower_bound finds the first folded path not less than "key\", and every path with that
    // prefix follows it, so the loop stops at the first one without the prefix. The trailing
    // separator keeps a sibling such as "a\bc" out of the deletion of "a\b". Erased paths leave
    // keyIndex_, so a later header for the same path starts a new, empty key.
    auto at = keyIndex_.lower_bound(below);
    while (at != keyIndex_.end() && at->first.compare(0, below.size(), below) == 0) {
      keys_[at->second].erased = true;
      at = keyIndex_.erase(at);
    }
  }

  // '@' names the default value, stored with an empty name. A name whose quote never closes drops
  // the whole line.
  void Value(std::string_view line) {
    if (current_ < 0) return;
    std::string name;
    size_t pos = 0;
    if (line.front() == '@') {
      pos = 1;
    } else if (!ReadQuoted(line, pos, name)) {
      return;
    }
    std::string_view rest = TrimBlanks(line.substr(pos));
    if (rest.empty() || rest.front() != '=') return;
    std::string data(TrimBlanks(rest.substr(1)));
    // Hex data may continue on the following lines after a trailing '\'.
    if (!data.empty() && data.front() != '"') {
      // Only unquoted data continues. Each trailing '\' is removed and the next trimmed line is
      // appended, so "hex:01,02,\" followed by "  03,04" becomes "hex:01,02,03,04". Advancing
      // line_ makes Run skip the lines taken here.
      while (!data.empty() && data.back() == '\\' && line_ + 1 < lines_.size()) {
        data.pop_back();
        data.append(TrimBlanks(lines_[++line_]));
      }
    }

    Key& key = keys_[static_cast<size_t>(current_)];
    const std::string folded = Folded(name);
    auto found = key.valueIndex.find(folded);
    // "-" marks an existing value as erased; deleting an absent one does nothing. A later
    // assignment of the same name appends a new entry at the end.
    if (data == "-") {
      if (found != key.valueIndex.end()) {
        key.values[found->second].erased = true;
        key.valueIndex.erase(found);
      }
      return;
    }

    RegistryValue value;
    // Quoted data becomes text with its escapes undone, and anything after the closing quote is
    // ignored. "dword:" needs at least one hex digit after it. A dword that fails to parse, such
    // as "dword:xyz", falls through to kOther with the raw text.
    if (!data.empty() && data.front() == '"') {
      size_t textPos = 0;
      if (!ReadQuoted(data, textPos, value.text)) return;
      value.type = RegistryType::kText;
    } else if (data.size() > 6 && EqualsIgnoreAsciiCase(std::string_view(data).substr(0, 6), "dword:") &&
               ParseDword(std::string_view(data).substr(6), value.dword)) {
      value.type = RegistryType::kDword;
    } else {
      value.type = RegistryType::kOther;
      value.text = data;
    }
    // A repeated name, in any case, replaces the value but keeps the first spelling and position.
    if (found != key.valueIndex.end()) {
      key.values[found->second].value.value = std::move(value);
    } else {
      key.valueIndex.emplace(folded, key.values.size());
      key.values.push_back(Entry{RegFileValue{std::move(name), std::move(value)}, false});
    }
  }

  std::vector<std::string_view> lines_;
  size_t line_ = 0;
  std::vector<Key> keys_;
  std::map<std::string, size_t> keyIndex_;  // folded path -> index in keys_
  // The index into keys_ of the section being filled, or -1 while value lines are to be ignored.
  long current_ = -1;
};

}  // namespace

// The character right after the prefix must be a separator, so "A\BC" is not within "A\B". An
// exact match of equal length counts as within.
bool IsKeyPathWithin(std::string_view path, std::string_view key) {
  if (path.size() < key.size()) return false;
  if (!EqualsIgnoreAsciiCase(path.substr(0, key.size()), key)) return false;
  return path.size() == key.size() || path[key.size()] == '\\';
}

std::vector<RegFileKey> ParseRegFile(std::string_view text) {
  return Parser(text).Run();
}

std::string FormatRegFile(const std::vector<RegFileKey>& keys) {
  // Keys and values are written in the given order, without sorting. A dword is printed as eight
  // lowercase hex digits, so 49 gives dword:00000031. kOther text goes out exactly as stored.
  std::string out = "Windows Registry Editor Version 5.00\n";
  for (const RegFileKey& key : keys) {
    out += "\n[";
    out += key.path;
    out += "]\n";
    for (const RegFileValue& v : key.values) {
      if (v.name.empty()) {
        out += '@';
      } else {
        AppendQuoted(out, v.name);
      }
      out += '=';
      switch (v.value.type) {
        case RegistryType::kText:
          AppendQuoted(out, v.value.text);
          break;
        case RegistryType::kDword: {
          char hex[16];
          std::snprintf(hex, sizeof hex, "dword:%08x", static_cast<unsigned>(v.value.dword));
          out += hex;
          break;
        }
        case RegistryType::kOther:
          out += v.value.text;
          break;
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace platform
