#include "editor/terminal/layout.hh"

#include <algorithm>

namespace {

// Rows a pane needs at the least: its title line, and a text row unless collapsed.
int minimumRows(const Pane& pane) { return pane.collapsed ? 1 : 2; }

}  // namespace

void arrange(std::vector<Pane>& panes, int firstRow, int rowCount) {
  int needed = 0;
  for (Pane& pane : panes) {
    pane.hidden = false;
    needed += minimumRows(pane);
  }
  // Drop panes from the end, keeping the focused one, until the rest fit.
  for (auto it = panes.rbegin(); it != panes.rend() && needed > rowCount; ++it) {
    if (it->focused) continue;
    it->hidden = true;
    needed -= minimumRows(*it);
  }
  int expanded = static_cast<int>(
      std::count_if(panes.begin(), panes.end(), [](const Pane& p) { return !p.hidden && !p.collapsed; }));
  int spare = std::max(0, rowCount - needed);
  int share = expanded ? spare / expanded : 0;
  int leftOver = expanded ? spare - share * expanded : 0;
  bool anyFocusedExpanded =
      std::any_of(panes.begin(), panes.end(), [](const Pane& p) { return !p.hidden && !p.collapsed && p.focused; });
  int row = firstRow;
  bool firstExpanded = true;
  for (Pane& pane : panes) {
    if (pane.hidden) continue;
    pane.top = row;
    pane.rows = 0;
    if (!pane.collapsed) {
      bool getsLeftOver = anyFocusedExpanded ? pane.focused : firstExpanded;
      pane.rows = 1 + share + (getsLeftOver ? leftOver : 0);
      firstExpanded = false;
    }
    // A single focused pane taller than the screen still ends inside it.
    pane.rows = std::max(0, std::min(pane.rows, firstRow + rowCount - row - 1));
    row += pane.rows + 1;
  }
}
