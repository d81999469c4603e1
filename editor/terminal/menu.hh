// Menu: the menus of the terminal's menu bar as data: each entry's label,
// the shortcut shown beside it, the letter that selects it while its menu
// is open, and what it runs.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct MenuEntry {
  std::string label;
  std::string shortcut;  // shown at the right
  char hotKey = 0;       // selects the entry while its menu is open
  bool enabled = true;
  std::function<void()> run;
};

struct Menu {
  std::string title;
  std::vector<MenuEntry> entries;
};

// The menus in the order of the bar; F10 opens the first, and each has an
// Alt key of its own (Alt-F, Alt-R, Alt-D, Alt-V, Alt-A, Alt-E).
inline constexpr std::array<std::string_view, 6> kMenuTitles = {"File", "Recorder", "Documents",
                                                                "View", "Macros",   "Edit"};
enum MenuIndex : std::size_t { kFileMenu, kRecorderMenu, kDocumentsMenu, kViewMenu, kMacrosMenu, kEditMenu };

// The help section of the menus: each menu, the key that opens it, and each
// entry with the letter that selects it and its shortcut.
std::vector<std::string> menuHelp(const std::vector<Menu>& menus);
