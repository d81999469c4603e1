/*
 * Builds the help text from the same menu data that the menu bar shows, looking up the opening
 * keys in the terminal's key table.
 */
#include "editor/terminal/menu.hh"

#include <cctype>

#include "editor/terminal/key_actions.hh"
#include "editor/terminal/terminal_help.hh"

std::vector<std::string> menuHelp(const std::vector<Menu>& menus) {
  // Matched to the menus by position, so the order must stay that of MenuIndex; a menu past the
  // end is listed without a key.
  constexpr UiAction kOpens[] = {&KeyActions::fileMenu, &KeyActions::recorderMenu, &KeyActions::documentsMenu,
                                 &KeyActions::viewMenu, &KeyActions::macrosMenu,   &KeyActions::editMenu};
  std::vector<std::string> lines = {"Menus (F10 opens them; a letter selects an entry)"};
  for (std::size_t i = 0; i < menus.size(); ++i) {
    std::string title = menus[i].title + " menu";
    for (const TerminalKey& key : terminalKeys())
      if (i < std::size(kOpens) && key.input.isAction(kOpens[i])) title += " (" + key.name + ")";
    lines.push_back("  " + title);
    for (const MenuEntry& entry : menus[i].entries) {
      // A shortcut that is just the entry's own letter, such as "A" beside hotKey 'a', would say
      // the same thing twice.
      bool sameAsLetter =
          entry.shortcut.size() == 1 && std::tolower(static_cast<unsigned char>(entry.shortcut[0])) == entry.hotKey;
      std::string shortcut = entry.shortcut.empty() || sameAsLetter ? "" : "  (" + entry.shortcut + ")";
      lines.push_back("    " + std::string(1, entry.hotKey ? entry.hotKey : ' ') + "  " + entry.label + shortcut);
    }
    if (i == kDocumentsMenu) lines.push_back("    1-9  the open document of that number");
  }
  return lines;
}
