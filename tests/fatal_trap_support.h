#pragma once

#include <functional>
#include <string>

// Runs action with FatalError turned into an exception and returns the fatal
// message, or an empty string when the action ended without one. Lets unit
// tests check fatal messages in-process; code on the way out must therefore
// release what it holds through RAII.
std::string FatalMessageOf(const std::function<void()>& action);
