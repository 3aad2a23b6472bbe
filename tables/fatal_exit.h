// Ending the program on a failure it cannot go on from, such as a table
// engine that cannot be loaded. The action is replaceable so that a program
// can show its own message box and tests can observe the ending.
#pragma once

#include <functional>
#include <string>

namespace orrery {

using FatalHandler = std::function<void(const std::string& message)>;

// Installs the action; an empty handler restores the default, which writes
// the message to standard error and exits with status 1.
void SetFatalHandler(FatalHandler handler);

// Runs the installed action. A handler that returns hands control back to
// the caller, which must then give up what it was doing.
void EndProgram(const std::string& message);

}  // namespace orrery
