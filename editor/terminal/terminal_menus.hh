// TerminalMenus: the menus of the bar as they are now: File, Recorder,
// Documents (listing the documents open), View, Macros and Edit. What the
// File, View and Edit menus run is a command line, an entered one where a
// recording should hold it.
//
// Above it, what every menu is made of (`Menu`, `MenuEntry`): each entry's
// label, the shortcut shown beside it, the letter that selects it while its
// menu is open, and what it runs; and the menus' section of the help.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/terminal/terminal_instance.hh"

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

class DocumentMoves;
class LinePrompt;
class MacrosMenu;
class RecorderMenu;

class TerminalMenus {
public:
  // `askExit` is what Exit does: the editor asks whether to leave once the
  // menu is closed; `closeDocument` what Close document does (it asks first
  // about unsaved changes).
  TerminalMenus(TerminalInstance instance, RecorderMenu& recorder, MacrosMenu& macros, DocumentMoves& moves,
                LinePrompt& prompt, std::function<void()> askExit, std::function<void()> closeDocument)
      : instance_(instance),
        recorder_(recorder),
        macros_(macros),
        moves_(moves),
        prompt_(prompt),
        askExit_(std::move(askExit)),
        closeDocument_(std::move(closeDocument)) {}

  // Without the documents: only the Documents menu's fixed entries (for the help).
  std::vector<Menu> all(bool withDocuments = true);

private:
  Menu fileMenu();
  Menu documentsMenu(bool withDocuments);
  Menu viewMenu();
  Menu editMenu();

  TerminalInstance instance_;
  RecorderMenu& recorder_;
  MacrosMenu& macros_;
  DocumentMoves& moves_;
  LinePrompt& prompt_;
  std::function<void()> askExit_;
  std::function<void()> closeDocument_;
};
