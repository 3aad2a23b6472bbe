// The application's handler of errors that no form caught: the message goes
// to an error box (a problem message) and is appended to the log "WB.log".
#pragma once

#include <QApplication>
#include <filesystem>
#include <string>

namespace rure::shell {

// Where the log is written; no log while empty.
void SetErrorLogFile(const std::filesystem::path& file);

// Shows the message and appends it to the log.
void HandleUnhandledError(const std::string& message);

// The program's application object: every event handler that lets an
// exception escape ends up in HandleUnhandledError, and the program runs on.
class TErrorHandlingApplication : public QApplication {
  Q_OBJECT

 public:
  TErrorHandlingApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace rure::shell
