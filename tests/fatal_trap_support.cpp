/*
 * Captures fatal errors as text: FatalMessageOf points the global fatalErrorTrap at a function
 * that throws, runs the action, catches that exception type alone and puts the earlier trap back.
 */
#include "fatal_trap_support.h"

#include <stdexcept>

#include "common/fatal_error.h"

namespace {

struct FatalErrorRaised : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void ThrowFatal(const char* message) { throw FatalErrorRaised(message); }

}  // namespace

std::string FatalMessageOf(const std::function<void()>& action) {
  void (*previous)(const char*) = fatalErrorTrap;
  fatalErrorTrap = ThrowFatal;
  std::string message;
  try {
    action();
  } catch (const FatalErrorRaised& raised) {
    message = raised.what();
    if (message.empty()) message = "(empty fatal message)";
  }
  fatalErrorTrap = previous;
  return message;
}
