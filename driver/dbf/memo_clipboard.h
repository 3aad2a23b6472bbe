// Where a picture from the memo file goes when a caller asks for it (get
// code 4096): the clipboard of the host program, as a device-independent
// bitmap (the bitmap file without its 14-byte file header). The driver has no
// clipboard of its own; the host installs a function that opens its
// clipboard for the given window, empties it, sets the bitmap and closes it.
#pragma once

#include <cstdint>

namespace qrd::dbf {

// Returns true when the clipboard now holds the bitmap. The bytes belong to
// the caller and are valid during the call only.
using ClipboardBitmapHook = bool (*)(uint32_t window, const uint8_t* dib, uint32_t size);

// Installs hook (null removes it); returns the hook installed before.
ClipboardBitmapHook SetClipboardBitmapHook(ClipboardBitmapHook hook);

// Hands the bitmap to the installed hook. False after raising 8000 when no
// hook is installed or the hook refused the bitmap.
bool PutBitmapOnClipboard(uint32_t window, const uint8_t* dib, uint32_t size);

}  // namespace qrd::dbf
