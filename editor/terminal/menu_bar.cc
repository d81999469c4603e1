/*
 * Draws the title bar and runs the open menu as a loop that redraws, reads one input, and then
 * moves, runs an entry or closes. The menus are fetched again on each pass, so only the menu index
 * and the selected row carry over. Both drawing functions work out title positions separately and
 * must agree on the spacing.
 */
#include "editor/terminal/menu_bar.hh"

#include <curses.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "editor/terminal/curses_text.hh"
#include "editor/terminal/key_actions.hh"
#include "editor/terminal/terminal_input.hh"

void drawMenuBar(int open) {
  attron(A_REVERSE);
  mvhline(0, 0, ' ', COLS);
  int column = 1;
  for (int i = 0; i < static_cast<int>(kMenuTitles.size()); ++i) {
    std::string title(kMenuTitles[static_cast<std::size_t>(i)]);
    if (i == open) attroff(A_REVERSE);
    mvaddstr(0, column, title.c_str());
    if (i == open) attron(A_REVERSE);
    // Two blanks part the titles: File starts at column 1, Recorder at 1 + 4 + 2 = 7. drawDropDown
    // repeats this sum to place its box.
    column += static_cast<int>(title.size()) + 2;
  }
  std::string hint = "F10: menu ";
  if (column + static_cast<int>(hint.size()) < COLS) mvaddstr(0, COLS - static_cast<int>(hint.size()), hint.c_str());
  attroff(A_REVERSE);
}

void MenuBar::open(std::size_t which) {
  std::size_t selected = 0;
  curs_set(0);
  while (true) {
    std::vector<Menu> all = menus_();
    which %= all.size();
    // The fresh menu may have fewer entries than the one drawn before, so a selection past its end
    // goes back to the top.
    if (selected >= all[which].entries.size()) selected = 0;
    drawScreen_();
    drawDropDown(all, which, selected);
    doupdate();
    Input input = input_.read();
    // Points into this pass's `all`, so the entry has to run before the loop goes round and the
    // menus are built anew.
    const MenuEntry* chosen = nullptr;
    std::size_t count = all[which].entries.size();
    // Adding size - 1 instead of subtracting 1 keeps the unsigned index from wrapping below zero:
    // from menu 0 of six, Left gives 5.
    if (input.isKey(keycode::left))
      which = (which + all.size() - 1) % all.size(), selected = 0;
    else if (input.isKey(keycode::right))
      which = (which + 1) % all.size(), selected = 0;
    else if (input.isKey(keycode::up))
      selected = (selected + count - 1) % count;
    else if (input.isKey(keycode::down))
      selected = (selected + 1) % count;
    else if (input.isEnter())
      chosen = &all[which].entries[selected];
    else if (input.isKey(keycode::escape) || input.isAction(&KeyActions::openMenu))
      break;
    else if (input.kind == Input::Kind::key && input.text.size() == 1) {
      // Only the typed character is lowered, so a hotKey must be lower case to match.
      char typed = static_cast<char>(std::tolower(static_cast<unsigned char>(input.text[0])));
      for (const MenuEntry& entry : all[which].entries)
        if (entry.hotKey == typed) chosen = &entry;
    }
    if (chosen) {
      // The cursor comes back before the entry runs, since the entry may go on to ask for input.
      curs_set(1);
      // Inactive recorder items still go to the editor, which refuses them with a message.
      chosen->run();
      return;
    }
  }
  curs_set(1);
}

void MenuBar::drawDropDown(const std::vector<Menu>& all, std::size_t which, std::size_t selected) {
  drawMenuBar(static_cast<int>(which));
  int column = 1;
  for (std::size_t i = 0; i < which; ++i) column += static_cast<int>(all[i].title.size()) + 2;
  const Menu& menu = all[which];
  std::size_t labelWidth = 0;
  std::size_t shortcutWidth = 0;
  for (const MenuEntry& entry : menu.entries) {
    labelWidth = std::max(labelWidth, entry.label.size());
    shortcutWidth = std::max(shortcutWidth, entry.shortcut.size());
  }
  // Each entry's letter stands before its label.
  int width = static_cast<int>(labelWidth + shortcutWidth) + 9;
  // Starts one cell left of the title, moves left if the box would pass the right edge, but never
  // below column 0.
  column = std::max(0, std::min(column - 1, COLS - width));
  int rows = std::min(static_cast<int>(menu.entries.size()), LINES - 4);
  for (int r = 0; r < rows; ++r) {
    const MenuEntry& entry = menu.entries[static_cast<std::size_t>(r)];
    std::string letter(1, entry.hotKey ? entry.hotKey : ' ');
    std::string text = " " + letter + "  " + entry.label + std::string(labelWidth - entry.label.size() + 3, ' ') +
                       entry.shortcut + std::string(shortcutWidth - entry.shortcut.size() + 1, ' ');
    attr_t look = (static_cast<std::size_t>(r) == selected ? A_REVERSE : A_NORMAL) | (entry.enabled ? A_NORMAL : A_DIM);
    attron(look);
    mvaddch(r + 1, column, '|');
    putText(r + 1, column + 1, text, COLS);
    mvaddch(r + 1, column + width - 1, '|');
    attroff(look);
  }
  mvhline(rows + 1, column, '-', width);
}
