// Binding the engine by name. The strict path ends the program, so it runs
// in death tests: each re-runs this binary for the one test, in a process
// where nothing is bound yet.
#include "tables/engine_binding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/qrd60.h"
#include "platform/dynamic_library.h"
#include "tables/fatal_exit.h"
#include "tables/orrery_error.h"

namespace orrery {
namespace {

// The driver library beside the engine: it loads but exports no qm_ name.
std::string DriverLibraryPath() {
  std::string engine = platform::ModuleFileName(reinterpret_cast<const void*>(&qm_UseEx));
  return engine.substr(0, engine.find_last_of('/') + 1) + "libqrdntx60.so";
}

class EngineBindingDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(EngineBindingDeathTest, MissingLibraryEndsTheProgramNamingTheFile) {
  EXPECT_EXIT(BindEngineStrictly("/nonexistent/place/libqrd60.so"), ::testing::ExitedWithCode(1),
              "^Unable to load required Orrery DLL: libqrd60.so\n$");
}

TEST_F(EngineBindingDeathTest, LibraryLackingNamesGoesToTheInstalledHandler) {
  EXPECT_EXIT(
      {
        SetFatalHandler([](const std::string& message) {
          std::fprintf(stderr, "observed <%s>", message.c_str());
          std::_Exit(7);
        });
        BindEngineStrictly(DriverLibraryPath());
      },
      ::testing::ExitedWithCode(7), "observed <Unable to load required Orrery DLL: libqrdntx60.so>");
}

// A handler that returns leaves the engine unbound; the first use then
// raises the same message instead of going on without an engine.
TEST_F(EngineBindingDeathTest, HandlerThatReturnsLeavesNothingBound) {
  EXPECT_EXIT(
      {
        SetFatalHandler([](const std::string&) {});
        bool bound = BindEngineStrictly(DriverLibraryPath());
        std::fprintf(stderr, "bound=%d engine=%d ", bound, EngineBound());
        std::exit(EngineBound() ? 1 : 5);
      },
      ::testing::ExitedWithCode(5), "bound=0 engine=0");
}

TEST_F(EngineBindingDeathTest, StrictBindingOfTheRealEngineSucceedsAndSetsStringType) {
  if (!BindEngineLeniently().empty()) GTEST_SKIP() << "the engine does not export every name yet";
  EXPECT_EXIT(
      {
        bool bound = BindEngineStrictly();
        // qm_SetStringType returns the previous type, which binding set to 1.
        std::exit(bound && EngineBound() && Engine().qm_SetStringType(1) == 1 ? 3 : 4);
      },
      ::testing::ExitedWithCode(3), "");
}

TEST(EngineBindingTest, DriverLibraryExportsNoneOfTheNames) {
  void* library = platform::LoadLibrary(DriverLibraryPath());
  ASSERT_NE(library, nullptr) << platform::LastLibraryError();
  EngineApi api;
  std::vector<std::string> missing = BindFunctions(library, &api);
  EXPECT_EQ(missing, EngineFunctionNames());
  EXPECT_NE(std::find(missing.begin(), missing.end(), "qm_UseEx"), missing.end());
  EXPECT_EQ(api.qm_UseEx, nullptr);
  platform::FreeLibrary(library);
}

TEST(EngineBindingTest, LenientBindingBindsWhatTheEngineExports) {
  std::vector<std::string> missing = BindEngineLeniently();
  ASSERT_TRUE(EngineBound());
  const EngineApi& engine = Engine();
  EXPECT_EQ(std::find(missing.begin(), missing.end(), "qm_UseEx"), missing.end());
  EXPECT_EQ(engine.qm_UseEx, &qm_UseEx);
  EXPECT_EQ(engine.qm_GetRecord, &qm_GetRecord);
  if (!missing.empty()) {
    std::string names;
    for (const std::string& name : missing) names += " " + name;
    std::printf("engine does not export yet:%s\n", names.c_str());
  }
}

TEST(EngineBindingTest, FailureMessageNamesTheFileWithoutDirectory) {
  EXPECT_EQ(EngineLoadFailureMessage("C:\\Programme\\QRD60.DLL"),
            "Unable to load required Orrery DLL: QRD60.DLL");
  EXPECT_EQ(EngineLoadFailureMessage("libqrd60.so"), "Unable to load required Orrery DLL: libqrd60.so");
}

}  // namespace
}  // namespace orrery
