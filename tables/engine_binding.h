// Loading the table engine library once and binding its functions by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tables/engine_api.h"

namespace orrery {

inline constexpr std::string_view kEngineLibraryName = "libqrd60.so";

// The message shown before the program ends because the engine at `path`
// could not be loaded or lacks a function: it names the library's file.
std::string EngineLoadFailureMessage(std::string_view path);

// Every name the component binds, in binding order.
std::vector<std::string> EngineFunctionNames();

// Fills every pointer of api from the library's exports; returns the names
// the library does not export (their pointers stay null).
std::vector<std::string> BindFunctions(void* library, EngineApi* api);

// The bound engine. On first use the library kEngineLibraryName is loaded and
// bound strictly (BindEngineStrictly); when that fails the program ends, and
// should the fatal handler return, EOrreryError is raised.
const EngineApi& Engine();

// Loads the engine at `path` and makes it the bound one, all or nothing: a
// library that does not load or lacks any function is released again and
// EndProgram is called with EngineLoadFailureMessage(path). After binding,
// qm_SetStringType(1). True when bound; an engine already bound stays.
bool BindEngineStrictly(std::string_view path = kEngineLibraryName);

// Loads the engine at `path` and binds whatever it exports, for tests of an
// engine that does not export every function yet. Returns the names it
// lacks; a library that does not load returns every name. Engine() then
// serves this binding. An engine already bound stays; its missing names
// are returned again.
std::vector<std::string> BindEngineLeniently(std::string_view path = kEngineLibraryName);

bool EngineBound();

// The bound engine's table for tests that replace one function to stage a
// situation the engine cannot make on its own. Engine() must have bound it.
EngineApi& EngineForTesting();

// Releases the library at shutdown; the next Engine() loads it again.
void UnloadEngine();

}  // namespace orrery
