// Shared fixture of the table component's tests: the engine bound by name
// (leniently, so that tests needing functions the engine does not export yet
// are skipped, not crashed), a fresh directory per test, and tables made
// through the engine itself.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/qrd60.h"
#include "platform/test_scratch.h"
#include "tables/engine_binding.h"

namespace orrery::testing {

// Skips the running test when the engine lacks any of the names.
#define REQUIRE_ENGINE(...)                                                    \
  do {                                                                         \
    std::string lacking = ::orrery::testing::EngineLacks({__VA_ARGS__});       \
    if (!lacking.empty()) GTEST_SKIP() << "the engine does not export" << lacking; \
  } while (0)

inline std::string EngineLacks(std::initializer_list<const char*> names) {
  static const std::vector<std::string> missing = BindEngineLeniently();
  std::string lacking;
  for (const char* name : names) {
    for (const std::string& absent : missing) {
      if (absent == name) lacking += std::string(" ") + name;
    }
  }
  return lacking;
}

// Replaces one function of the bound engine for the lifetime of the object,
// to stage what the engine cannot do on request (refuse a lock, report an
// encrypted table) or does not offer yet.
template <typename Function>
class ScopedEngineFunction {
 public:
  ScopedEngineFunction(Function EngineApi::*member, Function replacement)
      : member_(member), saved_(EngineForTesting().*member) {
    EngineForTesting().*member = replacement;
  }
  ~ScopedEngineFunction() { EngineForTesting().*member_ = saved_; }
  ScopedEngineFunction(const ScopedEngineFunction&) = delete;
  ScopedEngineFunction& operator=(const ScopedEngineFunction&) = delete;

 private:
  Function EngineApi::*member_;
  Function saved_;
};

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineLacks({});
    qm_ErrorLevel(0);
    qm_ClearError();
    dir_ = platform::testing::FreshTestDirectory();
  }

  void TearDown() override {
    qm_CloseAll();
    qm_SetDeleted(0);
    qm_SetCentury(0);
    qm_SetDateFormat("AMERICAN");
    qm_SetEpoch(1900);
    qm_SetSoftSeek(0);
    qm_SetExact(0);
    qm_ErrorLevel(0);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};

}  // namespace orrery::testing
