// Long random sequences of seeks, reads, writes, truncations and flushes,
// checked against a plain in-memory copy of the file, in every access mode.
// The file grows well past what the cache holds, so blocks are evicted and
// loaded again throughout.
#include <random>
#include <string>

#include "driver/files/file_layer.h"
#include "driver/files/file_test_support.h"

namespace qrd::files::testing {
namespace {

using RandomAccessTest = FileLayerTest;

// Applies 3000 random steps to file and the same changes to model, which must stay equal. position
// is where the file object should be after each step.
void RunRandomSequence(FileObject* file, std::string& model, uint32_t seed) {
  std::mt19937 random(seed);
  auto below = [&random](uint64_t n) {
    return static_cast<int64_t>(std::uniform_int_distribution<uint64_t>(0, n - 1)(random));
  };
  int64_t position = 0;
  std::string bytes;
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const int64_t size = static_cast<int64_t>(model.size());
    // Ten equal outcomes: 20% seeks, 30% writes, 30% reads, 10% possible truncations and 10%
    // flushes.
    switch (below(10)) {
      case 0:
      case 1:
        // The seek can land up to 2999 bytes past the end, so later writes leave gaps.
        position = below(static_cast<uint64_t>(size) + 3000);
        ASSERT_EQ(Seek(file, position, 0), position);
        break;
      case 2:
      case 3:
      case 4: {
        // One write in ten is up to 70000 bytes, so it spans many blocks.
        int64_t count = below(10) == 0 ? 1 + below(70000) : 1 + below(6000);
        bytes.assign(static_cast<size_t>(count), '\0');
        for (char& c : bytes) c = static_cast<char>(below(256));
        ASSERT_EQ(Write(file, bytes.data(), static_cast<uint32_t>(count)), count);
        // Growing the model first zero-fills any gap between the old end and position, which is
        // what the file must read back.
        if (position + count > size) model.resize(static_cast<size_t>(position + count), '\0');
        model.replace(static_cast<size_t>(position), static_cast<size_t>(count), bytes);
        position += count;
        break;
      }
      case 5:
      case 6:
      case 7: {
        int64_t count = 1 + below(12000);
        bytes.assign(static_cast<size_t>(count), '\0');
        // Reads stop at the end. With size 1000, position 990 and count 50, the read expects 10
        // bytes; at or past the end it expects 0.
        int64_t expected = position >= size ? 0 : std::min(count, size - position);
        ASSERT_EQ(Read(file, bytes.data(), static_cast<uint32_t>(count)), expected);
        if (expected > 0) {
          ASSERT_EQ(bytes.substr(0, static_cast<size_t>(expected)),
                    model.substr(static_cast<size_t>(position), static_cast<size_t>(expected)));
        }
        position += expected;
        break;
      }
      case 8:
        if (below(100) == 0) {  // truncation empties the cache: rarely
          position = below(static_cast<uint64_t>(size) + 100);
          ASSERT_EQ(Seek(file, position, 0), position);
          // A zero-count write with the last argument true cuts the file at the current position.
          ASSERT_EQ(Write(file, nullptr, 0, true), 0);
          model.resize(static_cast<size_t>(position), '\0');
        }
        break;
      default:
        // Rare discards, so that the cache fills up between them.
        ASSERT_TRUE(Flush(file, below(100) == 0));
        // A flush must leave size and position unchanged.
        ASSERT_EQ(Size(file), size);
        ASSERT_EQ(Seek(file, 0, 1), position);
        break;
    }
  }
}

TEST_F(RandomAccessTest, EveryAccessModeBehavesLikeAPlainFile) {
  struct Mode {
    int mode;
    int hint;
  } modes[] = {{kExclusive, 0}, {kShared, 2}, {kShared, 0}};
  uint32_t seed = 1;
  for (const Mode& m : modes) {
    SCOPED_TRACE("mode " + std::to_string(m.mode) + " hint " + std::to_string(m.hint));
    // Each mode starts from a fresh pattern of 600 KiB plus 300 bytes, so the file ends inside a
    // block.
    std::string model = Pattern(600 * 1024 + 300, seed);
    WriteBytes("t.dbf", model);
    FileObject* file = Open(PathOf("t.dbf").c_str(), m.mode, nullptr, m.hint);
    ASSERT_NE(file, nullptr);
    // seed++ gives each mode its own step sequence.
    RunRandomSequence(file, model, seed++);
    EXPECT_EQ(Close(file), 0);
    // Close must have written every change, so the bytes on disk must equal the model.
    EXPECT_EQ(ReadBytes("t.dbf"), model);
  }
  EXPECT_TRUE(engine_.errors().empty());
}

}  // namespace
}  // namespace qrd::files::testing
