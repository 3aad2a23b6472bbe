/*
 * Keeps the ending action in a function-local static so it exists on first use; SetFatalHandler
 * replaces it, an empty handler restores WriteAndExit, and EndProgram runs it.
 */
#include "tables/fatal_exit.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace orrery {
namespace {

void WriteAndExit(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(1);
}

FatalHandler& Handler() {
  static FatalHandler handler = WriteAndExit;
  return handler;
}

}  // namespace

void SetFatalHandler(FatalHandler handler) {
  Handler() = handler ? std::move(handler) : FatalHandler(WriteAndExit);
}

void EndProgram(const std::string& message) { Handler()(message); }

}  // namespace orrery
