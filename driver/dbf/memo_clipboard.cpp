/*
 * Keeps the host's clipboard hook in an atomic pointer that SetClipboardBitmapHook swaps and
 * PutBitmapOnClipboard loads once per call. When no hook is set or the hook returns false, it
 * raises kErrSystem with a message.
 */
#include "driver/dbf/memo_clipboard.h"

#include <atomic>

#include "driver/frame/errors.h"

namespace qrd::dbf {
namespace {

std::atomic<ClipboardBitmapHook> g_clipboardHook{nullptr};

}  // namespace

ClipboardBitmapHook SetClipboardBitmapHook(ClipboardBitmapHook hook) {
  return g_clipboardHook.exchange(hook);
}

bool PutBitmapOnClipboard(uint32_t window, const uint8_t* dib, uint32_t size) {
  ClipboardBitmapHook hook = g_clipboardHook.load();
  if (hook == nullptr) {
    return RaiseErrorText(kErrSystem, "No clipboard: the host program has installed none");
  }
  if (!hook(window, dib, size)) {
    return RaiseErrorText(kErrSystem, "The clipboard could not take the bitmap");
  }
  return true;
}

}  // namespace qrd::dbf
