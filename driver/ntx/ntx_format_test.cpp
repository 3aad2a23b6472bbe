// The NTX byte layout: page geometry, the header open check, slot table
// rotation, numeric key form and index file names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "driver/ntx/key_build.h"
#include "driver/ntx/ntx_header.h"
#include "driver/ntx/ntx_page.h"
#include "driver/ntx/order_list.h"

namespace qrd::ntx {
namespace {

// Each case traces GeometryFor: for key size 10 the item is 18 bytes, (1024 - 4) / (18 + 2) = 51,
// minus 1 is 50, halved gives a half page of 25 and at most 50 items.
TEST(NtxGeometry, FollowsFromKeySize) {
  struct Case {
    int keySize;
    int itemSize, halfPage, maxItems;
  };
  const Case cases[] = {
      {10, 18, 25, 50}, {8, 16, 27, 54}, {1, 9, 45, 90}, {330, 338, 1, 2},
  };
  for (const Case& c : cases) {
    const Geometry g = GeometryFor(c.keySize);
    EXPECT_EQ(g.itemSize, c.itemSize) << c.keySize;
    EXPECT_EQ(g.halfPage, c.halfPage) << c.keySize;
    EXPECT_EQ(g.maxItems, c.maxItems) << c.keySize;
    EXPECT_TRUE(GeometryUsable(g)) << c.keySize;
    // max items + 1 items and the slot table fit into one page.
    EXPECT_LE(FreshItemOffset(g, g.maxItems) + g.itemSize, kPageSize) << c.keySize;
  }
  // From key size 331 on, (1020 / 341 - 1) / 2 rounds down to 0, so no page holds two keys; 0 and
  // 339 lie outside the key size range and give an empty geometry.
  for (int keySize = 331; keySize <= 338; ++keySize) {
    EXPECT_EQ(GeometryFor(keySize).maxItems, 0) << keySize;
    EXPECT_FALSE(GeometryUsable(GeometryFor(keySize))) << keySize;
  }
  EXPECT_FALSE(GeometryUsable(GeometryFor(0)));
  EXPECT_FALSE(GeometryUsable(GeometryFor(339)));
}

// Builds a 542-byte header through WriteHeader, which derives the geometry fields from the key
// size; the root is the page at 1024, right after the header page.
std::vector<uint8_t> HeaderFor(int keySize, uint16_t signature = kSignaturePlain) {
  std::vector<uint8_t> h(kHeaderSize);
  HeaderFields f;
  f.signature = signature;
  f.keySize = static_cast<uint16_t>(keySize);
  f.root = kPageSize;
  f.keyExpression = "NAME";
  WriteHeader(h.data(), f);
  return h;
}

TEST(NtxHeader, OpenCheckAcceptsOnlyConsistentHeaders) {
  // Only the five signatures 6, 7, 22, 262 and 263 open; their neighbours, 0 and 0xFFFF are
  // refused.
  for (uint16_t s : {6, 7, 22, 262, 263}) EXPECT_TRUE(HeaderValid(HeaderFor(10, s).data())) << s;
  for (uint16_t s : {0, 5, 8, 261, 264, 0xFFFF}) EXPECT_FALSE(HeaderValid(HeaderFor(10, s).data())) << s;

  struct Patch {
    const char* what;
    int offset;
    uint16_t value;
  };
  const Patch patches[] = {
      {"key size 0", header_offset::kKeySize, 0},
      {"key size 339", header_offset::kKeySize, 339},
      {"half page 0", header_offset::kHalfPage, 0},
      {"max items not twice half page", header_offset::kMaxItems, 49},
      {"item size not key size + 8", header_offset::kItemSize, 17},
  };
  // Each patch breaks one rule of the open check on an otherwise valid size-10 header: 49 breaks
  // max items = 2 x half page, and 17 breaks item size = key size + 8.
  for (const Patch& p : patches) {
    std::vector<uint8_t> h = HeaderFor(10);
    qrd::PutLe16(h.data() + p.offset, p.value);
    EXPECT_FALSE(HeaderValid(h.data())) << p.what;
  }
  // Key size 331 with max items 2 and half page 1 is consistent, but three
  // items of 339 bytes do not fit behind the slot table.
  std::vector<uint8_t> h = HeaderFor(10);
  // The size test gives 2 * 2 + 4 + 3 * 339 = 1025, one byte more than a page.
  qrd::PutLe16(h.data() + header_offset::kKeySize, 331);
  qrd::PutLe16(h.data() + header_offset::kItemSize, 339);
  qrd::PutLe16(h.data() + header_offset::kHalfPage, 1);
  qrd::PutLe16(h.data() + header_offset::kMaxItems, 2);
  EXPECT_FALSE(HeaderValid(h.data()));
  // A smaller geometry than the driver would choose is fine.
  h = HeaderFor(10);
  // Half page 2 with max items 4 needs 2 * 4 + 4 + 5 * 18 = 102 bytes.
  qrd::PutLe16(h.data() + header_offset::kHalfPage, 2);
  qrd::PutLe16(h.data() + header_offset::kMaxItems, 4);
  EXPECT_TRUE(HeaderValid(h.data()));
}

// Signature 263 has a FOR expression, so WriteHeader also stores the FOR text at 282.
TEST(NtxHeader, FieldsAreLittleEndianAtTheirOffsets) {
  std::vector<uint8_t> h(kHeaderSize);
  HeaderFields f;
  f.signature = kSignatureUniqueFor;
  f.version = 0x1234;
  f.root = 0x00020400;
  f.keySize = 10;
  f.keyDecimals = 2;
  f.unique = true;
  f.descending = true;
  f.keyExpression = "UPPER(NAME)";
  f.forExpression = "AGE > 3";
  f.forKeyCount = 77;
  WriteHeader(h.data(), f);
  // Little-endian: 263 gives 07 01, the root gives 00 04 02 00, then a zero free page, item size
  // 18, key size 10, decimals 2, max items 50 and half page 25.
  const uint8_t expectStart[] = {0x07, 0x01, 0x34, 0x12, 0x00, 0x04, 0x02, 0x00, 0, 0, 0, 0,
                                 18,   0,    10,   0,    2,    0,    50,   0,    25, 0};
  EXPECT_EQ(0, std::memcmp(h.data(), expectStart, sizeof expectStart));
  EXPECT_STREQ(reinterpret_cast<const char*>(h.data() + 22), "UPPER(NAME)");
  EXPECT_EQ(qrd::GetLe16(h.data() + 278), 1);
  EXPECT_EQ(qrd::GetLe16(h.data() + 280), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(h.data() + 282), "AGE > 3");
  EXPECT_EQ(qrd::GetLe32(h.data() + 538), 77u);
}

// Opening and closing slots must only permute the item offsets of a fresh page, so no item area is
// lost or shared.
TEST(NtxPage, SlotRotationKeepsEveryItemOnce) {
  const Geometry g = GeometryFor(10);
  uint8_t page[kPageSize];
  FormatPage(page, g);
  EXPECT_EQ(PageCount(page), 0);
  EXPECT_TRUE(PageIsLeaf(page));
  EXPECT_TRUE(PageSane(page, g));
  // A fresh page lists its items in order after 104 bytes of slots, one every 18 bytes.
  for (int i = 0; i <= g.maxItems; ++i) EXPECT_EQ(SlotOf(page, i), 2 * 50 + 4 + i * 18);
  // Insert at the front, the back and the middle, then remove some.
  const int positions[] = {0, 1, 0, 3, 2, 2};
  // Each position is at most the count before the call (0 to 5); the test keeps the count itself
  // around each OpenSlot and CloseSlot.
  for (int p : positions) {
    OpenSlot(page, p);
    SetPageCount(page, static_cast<uint16_t>(PageCount(page) + 1));
  }
  CloseSlot(page, 1, g);
  SetPageCount(page, static_cast<uint16_t>(PageCount(page) - 1));
  CloseSlot(page, 0, g);
  SetPageCount(page, static_cast<uint16_t>(PageCount(page) - 1));
  // All maxItems + 1 slots, used and spare, are sorted and must match the fresh offsets one to
  // one.
  std::vector<int> slots;
  for (int i = 0; i <= g.maxItems; ++i) slots.push_back(SlotOf(page, i));
  std::sort(slots.begin(), slots.end());
  for (int i = 0; i <= g.maxItems; ++i) EXPECT_EQ(slots[i], FreshItemOffset(g, i));
  EXPECT_TRUE(PageSane(page, g));
}

TEST(NtxPage, DamagedPagesAreNotSane) {
  const Geometry g = GeometryFor(10);
  uint8_t page[kPageSize];
  FormatPage(page, g);
  // Damages: a count of 51 over max items 50, a slot at 1007 whose 18-byte item ends at 1025, and
  // a slot at 10 inside the slot table.
  SetPageCount(page, 51);
  EXPECT_FALSE(PageSane(page, g));
  FormatPage(page, g);
  SetSlot(page, 50, kPageSize - 17);  // the item would cross the page end
  EXPECT_FALSE(PageSane(page, g));
  FormatPage(page, g);
  SetSlot(page, 3, 10);  // inside the slot table
  EXPECT_FALSE(PageSane(page, g));
}

std::vector<uint8_t> NumKey(double v, int size, int decimals) {
  std::vector<uint8_t> k(size);
  NumericKey(v, size, decimals, k.data());
  return k;
}

TEST(NtxNumericKey, NegativeNumbersAreComplementedAndSortFirst) {
  EXPECT_EQ(NumKey(-5, 3, 0), (std::vector<uint8_t>{0x2C, 0x2C, 0x27}));
  EXPECT_EQ(NumKey(-6, 3, 0), (std::vector<uint8_t>{0x2C, 0x2C, 0x26}));
  EXPECT_EQ(NumKey(0, 3, 0), (std::vector<uint8_t>{'0', '0', '0'}));
  EXPECT_EQ(NumKey(5, 3, 0), (std::vector<uint8_t>{'0', '0', '5'}));
  EXPECT_EQ(NumKey(12.5, 6, 1), (std::vector<uint8_t>{'0', '0', '1', '2', '.', '5'}));
  // 1000 needs four digits in a three-byte key, so the key is filled with '*'.
  EXPECT_EQ(NumKey(1000, 3, 0), (std::vector<uint8_t>{'*', '*', '*'}));
  // Byte order of the keys is numeric order.
  const double values[] = {-99, -12.5, -6, -5, -0.5, 0, 0.5, 5, 6, 12.5, 99};
  // Byte vectors compare lexicographically, so each key must sort strictly below the next, across
  // the change of sign too.
  for (size_t i = 0; i + 1 < std::size(values); ++i) {
    EXPECT_LT(NumKey(values[i], 6, 1), NumKey(values[i + 1], 6, 1))
        << values[i] << " < " << values[i + 1];
  }
}

// NumericKeyToText rewrites the key in place, and a negative key reads back with '-' in front, as
// -5 in three bytes gives "-05".
TEST(NtxNumericKey, ConvertsBackToReadableText) {
  struct Case {
    double value;
    int size, decimals;
    const char* text;
  };
  const Case cases[] = {{-5, 3, 0, "-05"}, {5, 3, 0, "005"}, {-12.5, 6, 1, "-012.5"}, {0, 4, 0, "0000"}};
  for (const Case& c : cases) {
    std::vector<uint8_t> k = NumKey(c.value, c.size, c.decimals);
    NumericKeyToText(k.data(), c.size);
    EXPECT_EQ(std::string(k.begin(), k.end()), c.text) << c.value;
  }
}

// An extension is added only when the last path part has none: a trailing dot is dropped, trailing
// spaces are cut, and a dot in a directory name does not count. The tag is that part in upper
// case, cut to 12 characters.
TEST(NtxNames, IndexFileAndTagNames) {
  struct Case {
    const char* bag;
    const char* file;
    const char* tag;
  };
  const Case cases[] = {
      // The file keeps the name as given, the tag name is upper case.
      {"cust", "cust.ntx", "CUST.NTX"},
      {"CUST", "CUST.NTX", "CUST.NTX"},
      {"Cust", "Cust.NTX", "CUST.NTX"},
      {"cust.", "cust", "CUST"},
      {"Cust.idx  ", "Cust.idx", "CUST.IDX"},
      {"c:\\data\\custname.ntx", "c:\\data\\custname.ntx", "CUSTNAME.NTX"},
      {"DIR.X/names", "DIR.X/names.ntx", "NAMES.NTX"},
      {"/tmp/averyverylongname", "/tmp/averyverylongname.ntx", "AVERYVERYLON"},
  };
  for (const Case& c : cases) {
    char file[kOrderPathCapacity];
    char tag[kTagNameCapacity];
    IndexFileName(c.bag, file);
    TagNameOf(file, tag);
    EXPECT_STREQ(file, c.file) << c.bag;
    EXPECT_STREQ(tag, c.tag) << c.bag;
  }
  // File names hold at most 255 characters: 400 letters are cut to 255, 252 letters get no
  // extension, and 251 letters lose their trailing spaces and take ".ntx" to reach exactly 255.
  std::string longName(400, 'a');
  char file[kOrderPathCapacity];
  IndexFileName(longName.c_str(), file);
  EXPECT_EQ(std::string(file), std::string(255, 'a'));  // cut, no room for the extension
  const std::string almost(252, 'a');
  IndexFileName(almost.c_str(), file);
  EXPECT_EQ(std::string(file), almost);
  IndexFileName(std::string(251, 'a').append("  ").c_str(), file);
  EXPECT_EQ(std::string(file), std::string(251, 'a').append(".ntx"));
}

}  // namespace
}  // namespace qrd::ntx
