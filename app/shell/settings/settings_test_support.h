// Shared fixture of the start-up and settings tests: a fresh directory and a
// private registry file per test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/registry_store.h"
#include "platform/test_scratch.h"

namespace rure::shell::testing {

inline constexpr char kSettingsKey[] = "Software\\Zarnik\\Valdo\\Dictionary";

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = platform::testing::FreshTestDirectory();
    registryFile_ = dir_ / "registry.reg";
    scopedRegistry_ = std::make_unique<platform::testing::ScopedRegistryFile>(registryFile_);
  }
  void TearDown() override { scopedRegistry_.reset(); }

  // The registry file written whole, under the usual header.
  void WriteRegistry(const std::string& body) {
    platform::testing::WriteFile(registryFile_,
                                 "Windows Registry Editor Version 5.00\n\n" + body);
  }
  platform::RegistryStore& Store() { return platform::Registry(); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
  std::filesystem::path registryFile_;
  std::unique_ptr<platform::testing::ScopedRegistryFile> scopedRegistry_;
};

}  // namespace rure::shell::testing
