// TerminalMenus: the menus of the bar as they are now: File, Recorder,
// Documents (listing the documents open), View, Macros and Edit. What the
// File, View and Edit menus run is a command line, an entered one where a
// recording should hold it.
#pragma once

#include <functional>
#include <vector>

#include "editor/terminal/menu.hh"
#include "editor/terminal/terminal_instance.hh"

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
