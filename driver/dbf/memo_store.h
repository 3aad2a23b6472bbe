// Putting contents into memo blocks: over the blocks a field already refers
// to when the new contents fit there, else into fresh blocks at the end of
// the file. Blocks that are given up are not freed; pack reclaims them.
#pragma once

#include <cstdint>

namespace qrd::files {
struct FileObject;
}

namespace qrd::dbf {

// How the room of the old contents is measured.
enum class MemoReuse {
  kText,  // up to the 512-byte piece holding the old text's 0x1A
  kBlob,  // the blocks of the old blob, from its header's size
};

// Writes header (headerLength bytes, none when 0), data and the end marks
// (0x1A 0x1A after a text, 0x1A after a blob). oldBlock (0: none) is
// written over when all of it fits into the old contents' room; otherwise
// new blocks are taken, enough for the end marks too, so that nothing spills
// into the next memo's first block. *block receives the block written.
// False after raising 2250 or 2500.
bool StoreMemoContents(files::FileObject* memo, MemoReuse rule, uint32_t oldBlock,
                       const uint8_t* header, uint32_t headerLength, const uint8_t* data,
                       uint32_t dataLength, uint32_t* block);

}  // namespace qrd::dbf
