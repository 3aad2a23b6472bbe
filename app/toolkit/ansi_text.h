// The program keeps its texts as Windows-1252 bytes (the dictionary tables,
// the dialog languages); Qt shows Unicode. These two convert at the edge.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace rure::toolkit {

QString FromAnsi(std::string_view ansi);
std::string ToAnsi(const QString& text);

}  // namespace rure::toolkit
