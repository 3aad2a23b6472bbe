/*
 * Keeps the last error's code, text and detail, plus a running count of raised errors, in
 * file-scope state shared by every caller in the process. RaiseError builds the message from the
 * driver's string table, records it, bumps the count and prints it to standard error while the
 * level is above zero; the level starts at 1. qm_ClearError resets code, text and detail but not
 * the count, so differences of ErrorCount stay meaningful across clears.
 */
#include "engine/errors.h"

#include <cstdio>
#include <string>

#include "engine/driver_loader.h"
#include "engine/qrd60.h"

namespace qm {
namespace {

constexpr uint32_t kCaptionError = 80;        // "Error:"
constexpr uint32_t kCaptionDriverError = 81;  // "Data Driver Error"

int32_t g_level = 1;
int32_t g_lastCode = 0;
uint64_t g_errorCount = 0;
std::string g_lastText;
std::string g_lastDetail;
bool g_hasDetail = false;

// Texts of the errors that arise before a driver, and with it the string
// table, is available.
const char* LoadFailureText(int32_t code) {
  // These two codes need built-in texts, since the string table comes with the driver that failed
  // to load.
  switch (code) {
    case kErrDriverLoad: return "QRD DLL load error";
    case kErrDriverNotFound: return "QRD DLL not found or incorrect version";
    default: return nullptr;
  }
}

// A text of the driver's string table; loads the driver when asked to.
std::string TableText(uint32_t id, bool mayLoad) {
  // Message building may load the driver; Show passes false so printing never starts a load.
  Driver* driver = mayLoad ? Driver::Get() : Driver::IfLoaded();
  const char* text = driver != nullptr ? driver->String(id) : nullptr;
  return text != nullptr ? text : "";
}

std::string MessageText(int32_t code, const char* detail) {
  const char* loadFailure = LoadFailureText(code);
  std::string message =
      loadFailure != nullptr ? loadFailure : TableText(static_cast<uint32_t>(code), true);
  // Only the first "%s" is filled; a null detail just removes it, e.g. "Open of %s failed" with
  // "A.DBF" gives "Open of A.DBF failed".
  const size_t place = message.find("%s");
  if (place == std::string::npos) return message;
  std::string filled = message.substr(0, place);
  filled += detail != nullptr ? detail : "";
  filled += message.substr(place + 2);
  return filled;
}

void Show(int32_t code, const std::string& text) {
  std::string caption = TableText(kCaptionDriverError, false);
  std::string label = TableText(kCaptionError, false);
  if (caption.empty()) caption = "Data Driver Error";
  if (label.empty()) label = "Error:";
  std::fprintf(stderr, "%s: %s %d %s\n", caption.c_str(), label.c_str(), code, text.c_str());
}

}  // namespace

bool RaiseError(int32_t code, const char* text) {
  std::string message = MessageText(code, text);
  g_lastCode = code;
  g_lastText = message;
  // Tracked apart from the text so that an empty detail still counts as given.
  g_hasDetail = text != nullptr;
  g_lastDetail = text != nullptr ? text : "";
  ++g_errorCount;
  // Shown after recording, so qm_ErrorText already holds the printed text.
  if (g_level > 0) Show(code, g_lastText);
  return false;
}

uint64_t ErrorCount() { return g_errorCount; }

bool LastErrorDetail(std::string* detail) {
  // False after qm_ClearError, since that zeroes the code.
  if (g_lastCode == 0 || !g_hasDetail) return false;
  *detail = g_lastDetail;
  return true;
}

}  // namespace qm

QM_API int32_t qm_ErrorLevel(int32_t level) {
  // The previous level is returned so callers can restore it; zero or any negative level keeps
  // errors quiet.
  int32_t previous = qm::g_level;
  qm::g_level = level;
  return previous;
}

QM_API int32_t qm_ErrorCode() { return qm::g_lastCode; }

QM_API const char* qm_ErrorText() { return qm::g_lastText.c_str(); }

QM_API void qm_ClearError() {
  // The error count is left alone.
  qm::g_lastCode = 0;
  qm::g_lastText.clear();
  qm::g_lastDetail.clear();
  qm::g_hasDetail = false;
}
