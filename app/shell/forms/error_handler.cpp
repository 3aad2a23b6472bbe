/*
 * Catches any exception that escapes an event handler inside notify and passes its message to
 * HandleUnhandledError. That function appends the message with the local time to the file set by
 * SetErrorLogFile, if one is set, and then shows it as a problem message.
 */
#include "app/shell/forms/error_handler.h"

#include <ctime>
#include <exception>

#include "app/shell/window/error_log.h"
#include "app/shell/forms/meldung_dialog.h"

namespace rure::shell {
namespace {

constexpr int kCharactersPerLine = 50;

std::filesystem::path& ErrorLogFile() {
  static std::filesystem::path file;
  return file;
}

}  // namespace

void SetErrorLogFile(const std::filesystem::path& file) { ErrorLogFile() = file; }

void HandleUnhandledError(const std::string& message) {
  if (!ErrorLogFile().empty()) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    AppendErrorLog(ErrorLogFile(), message, local);
  }
  // One line per 50 characters, plus one: a 120-character message gives 120 / 50 + 1 = 3 lines.
  const int lines = static_cast<int>(message.size()) / kCharactersPerLine + 1;
  ShowMessage(kProblemCaptionNumber, message, lines, true);
}

TErrorHandlingApplication::TErrorHandlingApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

bool TErrorHandlingApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    HandleUnhandledError(error.what());
  } catch (...) {
    HandleUnhandledError("Unbekannter Fehler");
  }
  // Reached only after an exception; the event is reported as unhandled once the error has been
  // shown.
  return false;
}

}  // namespace rure::shell
