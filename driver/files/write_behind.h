// Gathering the writes of a file that this process holds to itself (one it
// created) into one system write. Writes that continue or overwrite the
// gathered bytes join them in memory; any other write, a read or size
// request that touches them, a truncation, a flush and the last close first
// hand the gathered bytes to the system in one write. Bytes therefore reach
// the file in the order they were written, just in fewer, larger pieces: a
// process killed at any point leaves the file as an uninterrupted run of
// writes would have left it at some earlier point.
#pragma once

#include <cstdint>

namespace qrd::files {

struct FileObject;

// Bytes gathered at most before they go to the system.
constexpr uint32_t kWriteBehindBytes = 65536;

// Lets the writes of file gather from now on. Does nothing for a file that
// others may open (shared, read-only or cached), nor when memory runs out:
// writes then go straight to the system as before.
void GatherWrites(FileObject* file);

// Whether the file gathers writes.
bool GathersWrites(const FileObject* file);

// Takes count bytes at the file's position into the gathered bytes when they
// continue or overlap them and fit; the position advances. False when the
// caller must write them itself (after HandOverGathered).
bool GatherWrite(FileObject* file, const void* buffer, uint32_t count);

// Hands the gathered bytes to the system when they overlap [offset, offset +
// count) (count 0: whenever there are any). False after raising 8000; the
// gathered bytes are dropped then.
bool HandOverGathered(FileObject* file, int64_t offset = 0, uint64_t count = 0);

// The end of the gathered bytes (0 when there are none): the file is at
// least this long.
int64_t GatheredEnd(const FileObject* file);

// Frees the gathering buffer (after HandOverGathered).
void StopGathering(FileObject* file);

}  // namespace qrd::files
