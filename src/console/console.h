#pragma once

#include <cstdint>

// The 80 x 25 colour text console that the display is drawn on. The cells in
// memory are the truth; when a terminal is attached, the cells that changed
// are drawn on it at every Flush, so that standard output never carries any
// of the display.

constexpr int kConsoleColumns = 80;
constexpr int kConsoleRows = 25;
// The rows the display uses, from the top: the last row of the console is
// cleared with it and never written after that, so a terminal of one row
// fewer shows all of the display.
constexpr int kDisplayRows = kConsoleRows - 1;

// Console colours are the PC text-mode values: 0 black, 1 blue, 2 green,
// 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8-15 their bright forms.
struct ConsoleCell {
  uint8_t character;  // code page 437
  uint8_t color;      // background * 16 + foreground
};

class Console;

// A rectangle of cells, both corners included.
struct CellArea {
  int left;
  int top;
  int right;
  int bottom;
  bool Holds(int column, int row) const { return column >= left && column <= right && row >= top && row <= bottom; }
};

// What shows a console's cells somewhere else as they change: the terminal
// in a run. The console tells it when it is attached and at every Flush;
// it knows nothing more of it.
class ConsoleMirror {
 public:
  virtual ~ConsoleMirror() = default;
  // Forgets what the mirror shows, so that the next Draw sends every cell;
  // the bells the console has rung so far are not sent.
  virtual void StartMirroring(int bellCount) = 0;
  // Shows what changed on the console since the last Draw, taking its cell
  // changes.
  virtual void Draw(Console& console) = 0;
  // Whether the mirror shows the cells now.
  virtual bool ShowsCells() const = 0;
};

class Console {
 public:
  // Every cell starts as a zero byte in colour 0, the cursor top left and
  // visible, light grey on black.
  Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Every cell blank in the current colours, cursor top left.
  void Clear();
  // Writes bytes at the cursor in the current colours, moving it right.
  // Cells past the end of a row, or outside the screen, are not written.
  void Write(const char* bytes, int length);
  void Bell() { ++bellCount_; }
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
  // Cells outside the screen read as blank light grey on black and ignore
  // writes. Inline: scrolling the message window moves a thousand cells.
  ConsoleCell ReadCell(int column, int row) const {
    if (!InsideScreen(column, row)) return {' ', 7};
    return cells_[row][column];
  }
  void WriteCell(int column, int row, ConsoleCell cell) {
    if (!InsideScreen(column, row)) return;
    if (!drawingArea_.Holds(column, row)) NoteStrayWrite(column, row);
    cells_[row][column] = cell;
    cellsChanged_ = true;
  }

  void MoveCursor(int column, int row) {
    cursorColumn_ = column;
    cursorRow_ = row;
  }
  int cursorColumn() const { return cursorColumn_; }
  int cursorRow() const { return cursorRow_; }
  bool cursorVisible() const { return cursorVisible_; }

  // The colours of the next writes: foreground 0 to 15, background 0 to 7.
  void SetColors(int foreground, int background) {
    foreground_ = foreground;
    background_ = background;
  }
  int foreground() const { return foreground_; }
  int background() const { return background_; }

  int bellCount() const { return bellCount_; }  // bells rung so far

  // What mirrors the cells from the next Flush on (the terminal), or null
  // for none. The console does not own it.
  void AttachMirror(ConsoleMirror* mirror);

  // Draws the changes since the last flush on the mirror, if one is
  // attached.
  void Flush();
  // Whether a mirror is attached and shows the cells: a terminal that is
  // still there and not too small for them.
  bool ShownOnTerminal() const;

  // The cells that the drawing which follows is meant for, until the next
  // call: a write to a cell outside them is counted as stray, since it has
  // run over what another part of the display shows. At first, the screen.
  void SetDrawingArea(const CellArea& area) { drawingArea_ = area; }
  const CellArea& drawingArea() const { return drawingArea_; }
  // The stray writes so far, and the cell and area of the first.
  int strayWrites() const { return strayWrites_; }
  int firstStrayColumn() const { return firstStrayColumn_; }
  int firstStrayRow() const { return firstStrayRow_; }
  const CellArea& firstStrayArea() const { return firstStrayArea_; }

  // Whether a cell has been written since the last call.
  bool TakeCellChanges() {
    bool changed = cellsChanged_;
    cellsChanged_ = false;
    return changed;
  }

 private:
  static bool InsideScreen(int column, int row) {
    return column >= 0 && column < kConsoleColumns && row >= 0 && row < kConsoleRows;
  }

  void NoteStrayWrite(int column, int row) {
    if (strayWrites_++ > 0) return;
    firstStrayColumn_ = column;
    firstStrayRow_ = row;
    firstStrayArea_ = drawingArea_;
  }

  ConsoleCell cells_[kConsoleRows][kConsoleColumns] = {};
  CellArea drawingArea_ = {0, 0, kConsoleColumns - 1, kConsoleRows - 1};
  int strayWrites_ = 0;
  int firstStrayColumn_ = -1;
  int firstStrayRow_ = -1;
  CellArea firstStrayArea_ = {0, 0, 0, 0};
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  int foreground_ = 7;
  int background_ = 0;
  bool cursorVisible_ = true;
  int bellCount_ = 0;
  bool cellsChanged_ = false;
  ConsoleMirror* mirror_ = nullptr;
};
