// User-defined functions: the registry file, the slots, and calls into a
// real shared library (testdata/test_udf.c).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "driver/expr/expr_test_fixture.h"
#include "driver/expr/udf_binding.h"
#include "driver/expr/udf_registry.h"

namespace qrd::expr::testing {
namespace {

struct Declaration {
  const char* function;  // exported name
  const char* callName;
  const char* returnType;
  const char* params[3];
  bool noLibrary = false;
};

class UserFunctionTest : public ExprTest {
 protected:
  ~UserFunctionTest() override { UnloadUserFunctionLibraries(); }

  // Writes a registry with one section per declaration and loads it.
  void Load(const std::vector<Declaration>& declarations) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp != nullptr ? tmp : "/tmp") + "/QRDNTX.UDF";
    std::ofstream out(path, std::ios::trunc);
    int slot = 1;
    for (const Declaration& d : declarations) {
      char section[32];
      std::snprintf(section, sizeof section, "[UDF%02d]", slot++);
      out << section << "\r\n";
      if (!d.noLibrary) out << "DLLName32=" << QRD_TEST_UDF_PATH << "\r\n";
      out << "DLLFuncName=" << d.function << "\r\nxBaseFuncName=" << d.callName << "\r\n";
      if (d.returnType != nullptr) out << "ReturnType=" << d.returnType << "\r\n";
      for (int i = 0; i < 3; ++i) {
        if (d.params[i] != nullptr) out << "Param" << i + 1 << "Type=" << d.params[i] << "\r\n";
      }
    }
    out.close();
    LoadUserFunctionRegistry(path);
  }
};

TEST_F(UserFunctionTest, RegisteredFunctionsAreCalledWithTheirTypes) {
  Load({
      {"Reverse", "Reversestring", "String", {"S"}},  // 13 letters: cut to REVERSES
      {"AddNumbers", "addnums", "Number", {"Numeric", "n"}},
      {"AlwaysTrue", "yes", "Logical", {}},
      {"NextDay", "nextday", "Julian", {"J"}},
      {"Repeat", "repeat", "Integer", {"string", "N"}},  // I: a character result
      {"Reverse", "todtext", "Date", {"S"}},
      {"Bracket", "bracket", "S", {"D"}},
  });
  ASSERT_TRUE(UserFunctionRegistryLoaded());
  struct Case {
    const char* text;
    const char* expected;
  } texts[] = {
      {"REVERSES('abc')", "cba"},      {"reverses(TRIM(NAME))", "relliM"},
      {"Reve('xy') + '!'", "yx!"},     {"REPEAT('ab', 3)", "ababab"},
      {"NEXTDAY(BORN)", "20000101"},   {"TODTEXT('13210002')", "20001231"},
      {"DTOS(TODTEXT('13210002'))", "20001231"},
      {"BRACKET(TODTEXT('13210002'))", "[20001231]"},
  };
  for (const auto& c : texts) {
    Result r = Eval(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.text, c.expected) << c.text;
  }
  EXPECT_EQ(Eval("ADDNUMS(1, COUNT)").number, 43);
  EXPECT_TRUE(Eval("YES()").logical);
  EXPECT_EQ(Eval("NEXTDAY(BORN)").type, 'D');
  EXPECT_EQ(Eval("TODTEXT('13210002')").type, 'D');
  EXPECT_EQ(CompileError("REV('abc')"), 6400);  // fewer than four letters: whole name only
  EXPECT_EQ(CompileError("ADDNUMS('a', 2)"), 7700);  // REPEAT would take these; no matter
  EXPECT_EQ(CompileError("YES(1)"), 6600);
}

TEST_F(UserFunctionTest, LoadingStopsAtTheFirstGap) {
  Load({
      {"Reverse", "first", "S", {"S"}},
      {"AlwaysTrue", "second", "L", {}},
      {"AlwaysTrue", "third", "L", {}, true},  // neither DLLName nor DLLName32
      {"AlwaysTrue", "fourth", "L", {}},
  });
  EXPECT_EQ(Eval("FIRST('ab')").text, "ba");
  EXPECT_TRUE(Eval("SECOND()").logical);
  EXPECT_EQ(CompileError("THIRD()"), 6400);
  EXPECT_EQ(CompileError("FOURTH()"), 6400);
  EXPECT_EQ(CompileError("UD03FUNC()"), 6400);
  // A second load keeps the first registry.
  Load({{"AlwaysTrue", "other", "L", {}}});
  EXPECT_EQ(CompileError("OTHER()"), 6400);
  EXPECT_TRUE(Eval("SECOND()").logical);
}

TEST_F(UserFunctionTest, MissingExportStopsLoadingAndLeavesThePlaceholder) {
  Load({
      {"AlwaysTrue", "first", "L", {}},
      {"NoSuchExport", "second", "L", {}},
      {"AlwaysTrue", "third", "L", {}},
  });
  EXPECT_TRUE(Eval("FIRST()").logical);
  EXPECT_EQ(CompileError("SECOND()"), 6400);
  EXPECT_EQ(CompileError("UD02FUNC()"), 6400);
  EXPECT_EQ(CompileError("THIRD()"), 6400);
}

TEST_F(UserFunctionTest, DeclaredTypesDecideTheCall) {
  Load({
      {"Reverse", "UPPER", "S", {"S"}},            // hides the built-in UPPER
      {"Reverse", "gapped", "S", {nullptr, "S"}},  // a type in Param2Type only
      {"Reverse", "chars", "S", {"C"}},            // C names no type: no parameter
      {"NoValue", "novalue", "S", {"S"}},
  });
  EXPECT_EQ(Eval("UPPER('abc')").text, "cba");
  EXPECT_EQ(CompileError("GAPPED('abc')"), 7700);
  EXPECT_EQ(CompileError("CHARS('abc')"), 6600);
  // A function that returns no value fails the evaluation.
  EXPECT_EQ(EvalError("NOVALUE('abc')"), 6800);
  EXPECT_FALSE(Eval("NOVALUE('abc')").ok);
  size_t blocks = engine_.LiveBlocks();
  Eval("UPPER(NAME) + NOVALUE('x')");
  EXPECT_EQ(engine_.LiveBlocks(), blocks);  // argument copies are freed
  UnloadUserFunctionLibraries();
  EXPECT_EQ(Eval("UPPER('abc')").text, "ABC");
}

TEST(UserFunctionFile, FollowsTheGivenDirectory) {
  EXPECT_EQ(LocateUserFunctionFile("C:\\APP\\"), "C:\\APP\\QRDNTX.UDF");
  // Without a directory and without a usable file beside the library, the
  // bare name is looked up in the Windows directory.
  std::string located = LocateUserFunctionFile("");
  EXPECT_NE(located.find("QRDNTX.UDF"), std::string::npos);
}

}  // namespace
}  // namespace qrd::expr::testing
