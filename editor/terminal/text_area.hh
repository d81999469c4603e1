// TextArea: the document windows between the menu bar and the bottom
// lines, each with its status line. It keeps where each pane is scrolled
// to (the cursor always in sight) and where the panes were drawn last, so
// that a click can be led back to the line and column drawn there.
//
// First the layout: how the panes share the rows.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

// How the rows between the menu bar and the bottom lines are shared
// out. Each pane is a window on a document: one per view of the instance,
// and, with RING OFF, one per document no view shows (its own window). A
// minimised window is collapsed to its title line; the others share the
// rows, the focused one taking what is left over.
struct Pane {
  int view = 0;      // 0: a document's own window (RING OFF)
  int document = 0;  // 0: nothing to show
  bool collapsed = false;
  bool focused = false;
  // Filled in by arrange: first screen row, rows of text (the title line
  // follows them); hidden panes did not fit.
  int top = 0;
  int rows = 0;
  bool hidden = false;
};

// Places the panes in `rowCount` rows from `firstRow`, in order. When not all
// fit, panes are dropped from the end, never the focused one.
void arrange(std::vector<Pane>& panes, int firstRow, int rowCount);

class Editor;
class Frame;

// A screen cell.
struct CellPlace {
  int row = 0;
  int column = 0;
};

// Where a click went: the view it landed in, and the line and column there.
struct ClickPlace {
  int view = 0;
  std::size_t line = 0;
  std::size_t column = 0;
};

class TextArea {
public:
  explicit TextArea(Editor& editor) : editor_(editor) {}

  // Draws the panes into `rows` screen rows from `firstRow`; `cursor`
  // becomes the focused pane's cursor cell.
  void draw(Frame& frame, int firstRow, int rows, CellPlace& cursor);
  // The place in a view's text drawn at the cell; nullopt for a cell that
  // shows no text of a view.
  std::optional<ClickPlace> placeAt(int row, int column) const;

private:
  std::vector<Pane> panes(Frame& frame) const;
  void drawPane(Frame& frame, const Pane& pane, CellPlace& cursor);
  std::string statusText(Frame& frame, const Pane& pane) const;

  Editor& editor_;
  // Per pane: the document line shown at its top, and the first column shown of its lines.
  std::map<int, std::size_t> firstLines_;
  std::map<int, std::size_t> leftColumns_;
  std::vector<Pane> drawnPanes_;
};
