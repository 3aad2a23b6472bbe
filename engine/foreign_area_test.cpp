// Tables that the driver does not serve itself are reached through the
// engine's field services: name by number, count, type, length, decimals,
// text and logical value (slots 9, 19, 6, 21, 20, 7, 13). This test links
// the engine statically so that it can mark an area as served by another
// driver kind and let real expressions go through those services.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine_test_support.h"
#include "engine/task_context.h"

namespace qm::testing {
namespace {

constexpr uint16_t kOtherDriverKind = 11;

class ForeignAreaTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    static const QmFieldDef kFields[] = {{"NAME", 'C', 20, 0}, {"PRICE", 'N', 8, 2},
                                         {"BORN", 'D', 8, 0},  {"LIVE", 'L', 1, 0},
                                         {"SHORT", 'D', 3, 0}};  // a 3-byte variable date
    area_ = qm_Create(Path("people.dbf").c_str(), nullptr, 5, kFields, QM_NTX);
    ASSERT_GT(area_, 0) << qm_ErrorText();
    ASSERT_EQ(qm_AppendBlank(), 1);
    ASSERT_EQ(qm_PutField("NAME", "Anna"), 1);
    ASSERT_EQ(qm_PutField("PRICE", "12.5"), 1);
    ASSERT_EQ(qm_PutField("BORN", "20000101"), 1);
    ASSERT_EQ(qm_PutField("LIVE", "T"), 1);
    ASSERT_EQ(qm_PutField("SHORT", "20020312"), 1) << qm_ErrorText();
    ASSERT_EQ(qm_Commit(), 1);
    saved_kind_ = AreaSlot(area_).kind;
    AreaSlot(area_).kind = kOtherDriverKind;
  }

  void TearDown() override {
    if (area_ > 0) AreaSlot(area_).kind = saved_kind_;
    EngineTest::TearDown();
  }

  std::string Eval(const char* text, char* type) {
    QmExpression* expression = qm_Compile(text);
    if (expression == nullptr) return "<compile error " + std::to_string(qm_ErrorCode()) + ">";
    char buffer[128];
    int32_t length = qm_Eval(expression, buffer, sizeof buffer, type);
    qm_FreeCompiled(expression);
    return length < 0 ? "<eval error " + std::to_string(qm_ErrorCode()) + ">" : buffer;
  }

  int32_t area_ = 0;
  uint16_t saved_kind_ = 0;
};

TEST_F(ForeignAreaTest, FieldsAreResolvedAndReadThroughTheServices) {
  const struct {
    const char* expression;
    const char* text;
    char type;
  } cases[] = {
      {"TRIM(name) + '!'", "Anna!", 'C'},
      {"PRICE * 2", "25", 'N'},
      // Only fields of the driver's own tables lend STR their width and
      // decimals; here the task's defaults (10, 2) apply.
      {"STR(PRICE)", "     12.50", 'C'},
      {"LIVE", "T", 'L'},
      {".NOT. LIVE", "F", 'L'},
      {"DTOS(BORN)", "20000101", 'C'},
      {"YEAR(BORN)", "2000", 'N'},
      // A variable field of length 3 holds a date: its length decides.
      {"SHORT", "20020312", 'D'},
      {"SHORT - BORN", "801", 'N'},
  };
  for (const auto& c : cases) {
    char type = 0;
    EXPECT_EQ(Eval(c.expression, &type), c.text) << c.expression;
    EXPECT_EQ(type, c.type) << c.expression;
  }
  char type = 0;
  EXPECT_EQ(Eval("COLOUR", &type), "<compile error 7400>")
      << "a name the field services do not know";
}

}  // namespace
}  // namespace qm::testing
