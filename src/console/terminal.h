#pragma once

#include <memory>
#include <string>

#include "console/console.h"

// A terminal that mirrors a console on its alternate screen, in ANSI
// colours, sending only the cells that changed. A termination signal resets
// it too.
class Terminal {
 public:
  // Takes ownership of the descriptor and switches the terminal to the
  // alternate screen.
  explicit Terminal(int descriptor);
  ~Terminal() { Release(); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // The controlling terminal, or null when the process has none.
  static std::unique_ptr<Terminal> OpenControlling();

  // Forgets what the terminal shows, so that the next Draw sends every
  // cell; the bells the console has rung so far are not sent.
  void StartMirroring(int bellCount);

  // Sends what changed on the console since the last Draw.
  void Draw(Console& console);

  // Leaves the user's terminal usable: attributes reset, cursor visible, the
  // alternate screen left; then closes it. Safe to call more than once.
  void Release();

 private:
  void Send(const std::string& out);
  void Drop();

  int descriptor_;
  ConsoleCell shownCells_[kConsoleRows][kConsoleColumns];
  bool shownCursorVisible_ = true;
  uint8_t shownColor_;  // the terminal's current attributes
  int shownBellCount_ = 0;
};
