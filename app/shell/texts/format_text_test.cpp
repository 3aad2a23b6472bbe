#include "app/shell/texts/format_text.h"

#include <gtest/gtest.h>

#include <map>

namespace rure::shell {
namespace {

TEST(FormatTextTest, PlaceholdersExpand) {
  struct Case {
    const char* text;
    std::initializer_list<TextArgument> arguments;
    const char* expected;
  };
  const Case cases[] = {
      {"&# Treffer in &# &#", {3, 2, "Zeilen"}, "3 Treffer in 2 Zeilen"},
      {"Zeile&$zwei&$drei", {}, "Zeile\rzwei\rdrei"},
      {"ein&_Blank", {}, "ein Blank"},
      {"&\xA7" "Abbrechen&\xA7", {}, "\"Abbrechen\""},
      {"Auf der &#-CD &\xA7&#&\xA7 liegt", {"Valdo", "CD 2"}, "Auf der Valdo-CD \"CD 2\" liegt"},
      // Without arguments every "&#" becomes empty text; missing ones too.
      {"[&#|&#]", {}, "[|]"},
      {"&#-&#-&#", {"a"}, "a--"},
      // Only five arguments: a sixth "&#" stays, so do arguments beyond five.
      {"&#&#&#&#&#&#", {1, 2, 3, 4, 5}, "12345&#"},
      {"&#", {1, 2, 3, 4, 5, 6}, "1"},
      // Placeholders that come in with an argument stay as they are.
      {"&# und &#", {"R&#B", "Blues"}, "R&#B und Blues"},
      {"Wort: &#", {"a&$b&_c&\xA7"}, "Wort: a&$b&_c&\xA7"},
      // Each kind is expanded in its own pass, so a mark cannot be formed
      // across the passes, and a lone "&" stays (an access key).
      {"&&$_ &Datei &", {}, "&\r_ &Datei &"},
      {"", {"x"}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandPlaceholders(c.text, c.arguments), c.expected) << c.text;
  }
}

class MapTable : public dialog_texts::DialogTextTable {
 public:
  explicit MapTable(std::map<int, std::string> texts) : texts_(std::move(texts)) {}
  bool Open(const std::string&) override { return open_ = true; }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  std::optional<std::string> Find(int number) override {
    auto found = texts_.find(number);
    if (found == texts_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<int, std::string> texts_;
  bool open_ = false;
};

TEST(FormatTextTest, LooksUpTrimsThenExpands) {
  DialogTexts german(std::make_unique<MapTable>(std::map<int, std::string>{}), "/nowhere");
  EXPECT_EQ(FormatText(german, 30052, {12, 5, "Zeilen"}), "12 Treffer in 5 Zeilen");
  EXPECT_EQ(FormatText(german, 98001, {"Valdo"}), "Valdo-W\xF6rterbuch");
  EXPECT_EQ(FormatText(german, 4711), "");

  // A text ending in "&_" keeps its blank: trimming comes first.
  auto table = std::make_unique<MapTable>(std::map<int, std::string>{{98001, " &# Dictionary&_ "}});
  MapTable* raw = table.get();
  DialogTexts english(std::move(table), "/nowhere");
  raw->Open("Valdo_E.glc");
  EXPECT_EQ(FormatText(english, 98001, {"Valdo"}), "Valdo Dictionary ");
}

}  // namespace
}  // namespace rure::shell
