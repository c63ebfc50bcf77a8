/*
 * Cell writes and clears only change memory and raise a changed flag, which Flush hands to the
 * attached mirror or drops when there is none.
 */
#include "console/console.h"

// Bypasses the drawing area, so clearing counts no stray writes.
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
      if (!drawingArea_.Holds(cursorColumn_, cursorRow_)) NoteStrayWrite(cursorColumn_, cursorRow_);
      cells_[cursorRow_][cursorColumn_] = {static_cast<uint8_t>(bytes[i]), color};
      cellsChanged_ = true;
    }
    // Advances even off screen: five bytes from column 78 fill two cells and leave the cursor at
    // 83.
    ++cursorColumn_;
  }
}

void Console::AttachMirror(ConsoleMirror* mirror) {
  mirror_ = mirror;
  if (!mirror_) return;
  mirror_->StartMirroring(bellCount_);
  // Makes the next Draw see a change even if nothing is written after attaching.
  cellsChanged_ = true;
}

bool Console::ShownOnTerminal() const { return mirror_ != nullptr && mirror_->ShowsCells(); }

void Console::Flush() {
  if (mirror_) {
    mirror_->Draw(*this);
  } else {
    cellsChanged_ = false;
  }
}
