// The online forms' tests run inside the program's application object on
// the offscreen platform.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QString>
#include <cstdio>

#include "app/shell/forms/error_handler.h"

namespace {

// The offscreen platform can neither shape windows nor open addresses; its
// notes about that would bury the test output.
void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("This plugin does not support"))) return;
  fprintf(stderr, "%s\n", qFormatLogMessage(type, context, text).toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(QuietOffscreenNotes);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  rure::shell::TErrorHandlingApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
