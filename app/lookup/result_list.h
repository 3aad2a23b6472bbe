// The rows of the main result list: "headword|translations|word type" with
// the word type number as each row's datum.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rure::lookup {

struct ResultRow {
  std::string text;  // three columns separated by "|"
  int datum = 0;     // the word type of the row
};

// Joins the three columns of a row.
std::string ResultRowText(std::string_view headword, std::string_view translations,
                          std::string_view wordTypeName);

// Column 0, 1 or 2 of a row's text; empty when the row has fewer columns.
std::string ResultColumn(std::string_view rowText, int column);

class ResultList {
 public:
  void Clear() { rows_.clear(); }
  void Add(std::string text, int datum) { rows_.push_back({std::move(text), datum}); }
  int Count() const { return static_cast<int>(rows_.size()); }
  bool Empty() const { return rows_.empty(); }
  const ResultRow& Row(int index) const { return rows_.at(index); }
  const std::vector<ResultRow>& Rows() const { return rows_; }

 private:
  std::vector<ResultRow> rows_;
};

}  // namespace rure::lookup
