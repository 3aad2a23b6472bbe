/*
 * Converts ANSI bytes to and from QString, going through UTF-8 with the platform code-page
 * functions.
 */
#include "app/toolkit/ansi_text.h"

#include "platform/code_page.h"

namespace rure::toolkit {

QString FromAnsi(std::string_view ansi) {
  return QString::fromStdString(platform::AnsiToUtf8(ansi));
}

std::string ToAnsi(const QString& text) { return platform::Utf8ToAnsi(text.toStdString()); }

}  // namespace rure::toolkit
