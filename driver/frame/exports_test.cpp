// The driver library's dynamic symbol table holds exactly its documented
// entry points: the 75 dbf functions of the function table, the four binding
// functions and the two window procedures, plus the string table (a data
// symbol, the stand-in for the library's text resources).
#include <cstdio>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "driver/frame/function_table.h"

namespace {

struct Symbols {
  std::set<std::string> functions;
  std::set<std::string> data;
  bool read = false;
};

// The defined dynamic symbols of the library as `nm -D --defined-only` lists
// them ("address type name").
Symbols DefinedSymbols(const std::string& library) {
  Symbols symbols;
  std::string command = "nm -D --defined-only '" + library + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return symbols;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    char type = 0;
    char name[900] = {};
    if (std::sscanf(line, "%*s %c %899s", &type, name) != 2) continue;
    if (type == 'T' || type == 't' || type == 'W' || type == 'i') {
      symbols.functions.insert(name);
    } else {
      symbols.data.insert(name);
    }
  }
  symbols.read = pclose(pipe) == 0;
  return symbols;
}

TEST(DriverExports, AreExactlyTheDocumentedEntryPoints) {
  std::set<std::string> expected = {"LoadFuncTable",     "GetFuncTable",
                                    "IsServerLoaded",    "FreeFuncTable",
                                    "BuildFilterDialog", "StatusBarWndProc"};
  size_t dbfFunctions = 0;
#define QRD_EXPECT_EXPORT(slot, fn) \
  expected.insert(#fn);             \
  ++dbfFunctions;
  QRD_FUNCTION_SLOTS(QRD_EXPECT_EXPORT)
#undef QRD_EXPECT_EXPORT
  ASSERT_EQ(dbfFunctions, 75u);

  Symbols symbols = DefinedSymbols(QRD_DRIVER_LIBRARY);
  if (!symbols.read) GTEST_SKIP() << "nm (binutils) is not available";
  EXPECT_EQ(symbols.functions, expected);
  EXPECT_EQ(symbols.data, std::set<std::string>{"qrd_string_table"});
}

}  // namespace
