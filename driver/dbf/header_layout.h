// Byte positions of the DBF header and its field descriptors.
#pragma once

namespace qrd::dbf {

constexpr int kHeaderVersion = 0;
constexpr int kHeaderYear = 1;
constexpr int kHeaderMonth = 2;
constexpr int kHeaderDay = 3;
constexpr int kHeaderRecordCount = 4;
constexpr int kHeaderLengthAt = 8;
constexpr int kHeaderRecordLength = 10;

constexpr int kDescriptorSize = 32;
constexpr int kDescriptorName = 0;
constexpr int kDescriptorType = 11;
constexpr int kDescriptorLength = 16;
constexpr int kDescriptorDecimals = 17;

// Header length of a table with the given number of fields.
constexpr int HeaderLengthFor(int fieldCount) { return kDescriptorSize * (fieldCount + 1) + 1; }

}  // namespace qrd::dbf
