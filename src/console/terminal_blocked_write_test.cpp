#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

#include "blocked_call.h"
#include "common/signals.h"
#include "console/console.h"
#include "console/terminal.h"

namespace {

void SetNonBlocking(int descriptor, bool nonBlocking) {
  int flags = fcntl(descriptor, F_GETFL);
  fcntl(descriptor, F_SETFL, nonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

// Reads whatever the pipe holds; true when it held anything.
bool Drain(int descriptor) {
  SetNonBlocking(descriptor, true);
  char chunk[4096];
  bool any = false;
  while (read(descriptor, chunk, sizeof chunk) > 0) any = true;
  return any;
}

// A terminal whose output is stopped holds every write; Ctrl+C must still
// reach the run, which looks at the flag once the draw returns.
TEST(TerminalBlockedWriteTest, CtrlCEndsADrawTheTerminalHolds) {
  InstallSignalHandlers();
  ClearInterrupt();
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  {
    Terminal terminal(ends[1], ProcessInterrupt());
    SetNonBlocking(ends[1], true);
    static const char kFill[4096] = {};
    while (write(ends[1], kFill, sizeof kFill) > 0) {
    }
    SetNonBlocking(ends[1], false);

    Console console;
    console.Clear();
    console.Write("held", 4);
    bool returned = InterruptEndsBlockedCall([&] { terminal.Draw(console); }, [&] { Drain(ends[0]); });
    EXPECT_TRUE(returned) << "the draw waited on after Ctrl+C";
    EXPECT_TRUE(InterruptPending());
    // Room for the reset that giving the terminal back sends.
    Drain(ends[0]);
  }
  ClearInterrupt();
  close(ends[0]);
}

}  // namespace
