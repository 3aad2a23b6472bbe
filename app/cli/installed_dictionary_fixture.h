// Test fixture of the terminal modes: small dictionaries installed by the
// dictionary builder into a directory of the test and registered in a
// registry file of the test, as set-up does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "engine/qrd60.h"
#include "platform/registry_store.h"
#include "platform/test_scratch.h"
#include "tables/engine_binding.h"
#include "tools/dictbuild/install.h"

namespace rure::cli::testing {

namespace fs = std::filesystem;
using platform::testing::WriteFile;

// Lines in the form of trans-de-en (UTF-8), written for these tests.
constexpr char kTransSample[] =
    "# German :: English\n"
    "Haus {n} | H\xC3\xA4user {pl} | ein Haus bauen :: house | houses | to build a house\n"
    "Haus {n}; Zuhause {n} :: home\n"
    "Hausboot {n} :: houseboat\n"
    "laufen {vi} :: to run; to walk\n"
    "Lauf {m} :: run; course\n"
    "Spa\xC3\x9F {m} :: fun\n"
    "\xC3\x84tsch! {interj} :: Nyah nyah!\n"
    "T\xC3\xBCr {f}; Pforte {f} :: door; gate\n";

// A FreeDict Latin-German dictionary in dictd form (the text file may be
// stored uncompressed).
constexpr char kLatinIndex[] = "puella\tA\to\n";  // offset 0, length 40
constexpr char kLatinText[] = "puella /p\xCA\x8A\xCB\x88\xC9\x9Blla/ <n, sg, f>\nM\xC3\xA4" "dchen\n";

struct Output {
  int status;
  std::string out;
  std::string err;
};

// Dictionaries installed by the dictionary builder into a directory of the
// test, registered in a registry file of the test, as set-up does.
class InstalledDictionaryTest : public ::testing::Test {
 public:
  void SetUp() override {
    dir_ = platform::testing::FreshTestDirectory();
    registry_ = std::make_unique<platform::testing::ScopedRegistryFile>(dir_ / "registry.reg");
    ASSERT_TRUE(orrery::BindEngineStrictly());
    qm_ErrorLevel(0);
  }
  void TearDown() override {
    qm_CloseAll();
    registry_.reset();
  }

  void Install(bool withLatin = false) {
    WriteFile(dir_ / "share/trans/de-en", kTransSample);
    if (withLatin) {
      WriteFile(dir_ / "share/dictd/freedict-lat-deu.index", kLatinIndex);
      WriteFile(dir_ / "share/dictd/freedict-lat-deu.dict.dz", kLatinText);
    }
    dictbuild::InstallOptions options;
    options.dataDir = (dir_ / "dictionaries").string();
    options.programDir = (dir_ / "program").string();
    options.shareDir = (dir_ / "share").string();
    std::ostringstream log;
    ASSERT_EQ(dictbuild::InstallDictionaries(options, platform::Registry(), log), 0) << log.str();
  }

  fs::path dir_;
  std::unique_ptr<platform::testing::ScopedRegistryFile> registry_;
};

}  // namespace rure::cli::testing
