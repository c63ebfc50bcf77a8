#include "console/console.h"

#include "console/terminal.h"

void Console::Clear() {
  const uint8_t color = static_cast<uint8_t>(background_ * 16 + foreground_);
  for (auto& row : cells_) {
    for (ConsoleCell& cell : row) cell = {' ', color};
  }
  cursorColumn_ = 0;
  cursorRow_ = 0;
  cellsChanged_ = true;
}

void Console::Write(const char* bytes, int length) {
  const uint8_t color = static_cast<uint8_t>(background_ * 16 + foreground_);
  for (int i = 0; i < length; ++i) {
    if (InsideScreen(cursorColumn_, cursorRow_)) {
      cells_[cursorRow_][cursorColumn_] = {static_cast<uint8_t>(bytes[i]), color};
      cellsChanged_ = true;
    }
    ++cursorColumn_;
  }
}

void Console::AttachTerminal(Terminal* terminal) {
  terminal_ = terminal;
  if (!terminal_) return;
  terminal_->StartMirroring(bellCount_);
  cellsChanged_ = true;
}

bool Console::ShownOnTerminal() const { return terminal_ != nullptr && terminal_->ShowsCells(); }

void Console::Flush() {
  if (terminal_) {
    terminal_->Draw(*this);
  } else {
    cellsChanged_ = false;
  }
}
