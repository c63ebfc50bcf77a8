#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/interrupt_check.h"
#include "console/console.h"

struct TerminalSize {
  int columns;
  int rows;
};

// Whether a terminal of this type (the TERM variable, null when unset) and
// size can show the display, 80 x 24 (the console's last row is never
// drawn). A size of 0 x 0 is a terminal that does not know its size.
bool TerminalCanShowDisplay(const char* type, TerminalSize size);

// A terminal that mirrors a console's display rows on its alternate screen,
// in ANSI colours, sending only the cells that changed; the console's last
// row, which the display never uses, is never sent, so that a terminal of
// exactly 24 rows never scrolls. A termination signal resets
// it too. After a resize or a resume it draws every cell again; on Ctrl+Z it
// gives the screen back before the process stops. While a resize leaves it
// too small for the console, nothing is drawn.
class Terminal : public ConsoleMirror {
 public:
  // Takes ownership of the descriptor, switches the terminal to the
  // alternate screen and takes over the terminal signals. Takes the memory
  // of its output at once (std::bad_alloc when there is none), so that
  // drawing and giving the terminal back need none later, when memory may
  // have run out. A write that the terminal holds up gives way when
  // interrupt is pending.
  Terminal(int descriptor, const InterruptCheck& interrupt);
  ~Terminal() { Release(); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // The controlling terminal, or null when the process has none or it
  // cannot show the display.
  static std::unique_ptr<Terminal> OpenControlling(const InterruptCheck& interrupt);

  // Forgets what the terminal shows, so that the next Draw sends every
  // cell; the bells the console has rung so far are not sent.
  void StartMirroring(int bellCount) override;

  // Sends what changed on the console since the last Draw, or everything
  // after a resize or a resume. Throws nothing: a draw that finds no memory
  // for its output is left out, and the next one sends every cell.
  void Draw(Console& console) override;

  // Whether the terminal shows the cells: it is still open and the last
  // resize left room for them.
  bool ShowsCells() const override { return descriptor_ >= 0 && !tooSmall_; }

  // Leaves the user's terminal usable: attributes reset, cursor visible, the
  // alternate screen left; then closes it. Safe to call more than once.
  void Release();

 private:
  void Send(std::string_view out);
  void BuildChanges(Console& console);
  void Drop();
  void AnswerTerminalSignals();


  int descriptor_;
  const InterruptCheck& interrupt_;
  std::string out_;  // what a draw sends; its room is taken once, at the start
  ConsoleCell shownCells_[kDisplayRows][kConsoleColumns];
  bool shownCursorVisible_ = true;
  uint8_t shownColor_;  // the terminal's current attributes
  int shownBellCount_ = 0;
  bool drawEverything_ = false;  // the terminal's screen is no longer known
  bool tooSmall_ = false;        // the last resize left no room for the console
};
