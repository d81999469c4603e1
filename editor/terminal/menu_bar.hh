// MenuBar: the bar of menu titles at the top of the screen and the
// drop-down of the menu that is open: Left and Right go from menu to menu,
// Up and Down from entry to entry, Enter or an entry's letter runs it and
// Escape (or F10) closes the menu.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "editor/terminal/terminal_menus.hh"

class TerminalInput;

// The bar on the top row, the title of menu `open` (none: -1) not in reverse video.
void drawMenuBar(int open = -1);

class MenuBar {
public:
  // `drawScreen` draws the screen under the drop-down; `menus` are the menus
  // as they are now (the Documents menu lists the documents open).
  MenuBar(TerminalInput& input, std::function<void()> drawScreen, std::function<std::vector<Menu>()> menus)
      : input_(input), drawScreen_(std::move(drawScreen)), menus_(std::move(menus)) {}

  // Until an entry is chosen (it then runs) or the menu is closed.
  void open(std::size_t which);

private:
  void drawDropDown(const std::vector<Menu>& all, std::size_t which, std::size_t selected);

  TerminalInput& input_;
  std::function<void()> drawScreen_;
  std::function<std::vector<Menu>()> menus_;
};
