// The forms' tests run inside the program's application object on the
// offscreen platform, with the application's Enter hook installed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QString>
#include <cstdio>

#include "app/shell/forms/enter_key_filter.h"
#include "app/shell/forms/error_handler.h"

namespace {

// The offscreen platform cannot raise windows, shape them or host a tray;
// its notes about that would bury the test output.
void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("This plugin does not support")) ||
      text.contains(QLatin1String("systemTrayWindowChanged"))) {
    return;
  }
  fprintf(stderr, "%s\n", qFormatLogMessage(type, context, text).toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(QuietOffscreenNotes);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  rure::shell::TErrorHandlingApplication application(argc, argv);
  rure::shell::EnterKeyFilter enterKeys;
  application.installEventFilter(&enterKeys);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
