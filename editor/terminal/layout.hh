// Layout: how the rows between the menu bar and the bottom lines are shared
// out. Each pane is a window on a document: one per view of the instance,
// and, with RING OFF, one per document no view shows (its own window). A
// minimised window is collapsed to its title line; the others share the
// rows, the focused one taking what is left over.
#pragma once

#include <vector>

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
