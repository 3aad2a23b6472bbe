// Loading and binding the driver, and the engine's error reporting.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/engine_test_support.h"
#include "platform/dynamic_library.h"

namespace qm::testing {
namespace {

using BindingTest = EngineTest;

TEST_F(BindingTest, DriverBesideTheEngineIsBoundAndAnswers) {
  char name[64] = {};
  ASSERT_EQ(qm_SysName(name, sizeof name), 14);
  EXPECT_STREQ(name, "RAZUDU 4.00.xx");
}

// Slot 75 of the function table refuses keys built by the caller; the text
// arrives through the engine with its "%s" place filled.
TEST_F(BindingTest, KeyAddAndDropAreRefusedWithTheirFullText) {
  EXPECT_EQ(qm_KeyAdd("ABC"), 0);
  EXPECT_EQ(qm_ErrorCode(), 8150);
  EXPECT_STREQ(qm_ErrorText(), "QRD Unsupported function : qm_KeyAdd/qm_RYOKeyAdd");
  EXPECT_EQ(qm_KeyDrop("ABC"), 0);
  EXPECT_EQ(qm_ErrorCode(), 8150);
  EXPECT_STREQ(qm_ErrorText(), "QRD Unsupported function : qm_KeyDrop/qm_RYOKeyDrop");
  qm_ClearError();
  EXPECT_EQ(qm_ErrorCode(), 0);
  EXPECT_STREQ(qm_ErrorText(), "");
}

TEST_F(BindingTest, ErrorLevelZeroShowsNothingAndOneShowsTheError) {
  ::testing::internal::CaptureStderr();
  qm_ErrorLevel(0);
  qm_KeyAdd("K");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(qm_ErrorLevel(1), 0);
  qm_KeyAdd("K");
  qm_ErrorLevel(0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Data Driver Error: Error: 8150 QRD Unsupported function : qm_KeyAdd/qm_RYOKeyAdd\n");
}

TEST_F(BindingTest, ErrorsWithoutDetailLeaveThePlaceEmpty) {
  EXPECT_EQ(qm_Select(250), 0);
  EXPECT_EQ(qm_ErrorCode(), 3200);
  EXPECT_STREQ(qm_ErrorText(), "Invalid work area");
  EXPECT_EQ(qm_UseEx(Path("missing.dbf").c_str(), nullptr, QM_SHARED, QM_NSX, 1), 0);
  EXPECT_EQ(qm_ErrorCode(), 1800);
  EXPECT_NE(std::string(qm_ErrorText()).find("File open error : "), std::string::npos);
  EXPECT_NE(std::string(qm_ErrorText()).find("missing.dbf"), std::string::npos)
      << qm_ErrorText();
}

// The driver counts its bindings; after tables were opened and closed the
// engine must still have bound it exactly once. FreeFuncTable only counts
// down, so asking it leaves the driver working.
TEST_F(BindingTest, LoadFuncTableIsCalledOnce) {
  ASSERT_GT(CreatePeople("once.dbf"), 0) << qm_ErrorText();
  ASSERT_EQ(qm_Close(), 1);
  ASSERT_GT(qm_UseEx(Path("once.dbf").c_str(), nullptr, QM_SHARED, QM_NTX, 1), 0);
  ASSERT_EQ(qm_Close(), 1);

  std::string engine = platform::ModuleFileName(reinterpret_cast<const void*>(&qm_UseEx));
  std::string driverPath = engine.substr(0, engine.find_last_of('/') + 1) + "libqrdntx60.so";
  void* driver = dlopen(driverPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(driver, nullptr) << "the engine did not load the driver beside itself";
  auto freeFuncTable = reinterpret_cast<int32_t (*)()>(dlsym(driver, "FreeFuncTable"));
  ASSERT_NE(freeFuncTable, nullptr);
  EXPECT_EQ(freeFuncTable(), 0);
  dlclose(driver);
  char name[64];
  EXPECT_EQ(qm_SysName(name, sizeof name), 14);
}

}  // namespace
}  // namespace qm::testing
