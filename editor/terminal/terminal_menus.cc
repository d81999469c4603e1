/*
 * Builds the bar's menus as plain data whose entries carry closures, and writes the same data out
 * as help text. all() puts the menus together afresh from the editor's present state, so labels,
 * enabled flags and the document list are those of the moment of the call. The closures run later,
 * when an entry is chosen: they reach the editor through instance_, or hand over to moves_,
 * prompt_ or the two callbacks. Menus are known by position, so their order in all() must agree
 * with MenuIndex and with the table in menuHelp().
 */
#include "editor/terminal/terminal_menus.hh"

#include <cctype>

#include "editor/core/editor.hh"
#include "editor/terminal/document_label.hh"
#include "editor/terminal/document_moves.hh"
#include "editor/terminal/find_prompts.hh"
#include "editor/terminal/key_actions.hh"
#include "editor/terminal/line_prompt.hh"
#include "editor/terminal/macros_menu.hh"
#include "editor/terminal/recorder_menu.hh"
#include "editor/terminal/terminal_help.hh"

std::vector<std::string> menuHelp(const std::vector<Menu>& menus) {
  // Paired with the menus by index, so it must follow the order of all(); a menu past its end gets
  // no key in its title.
  constexpr UiAction kOpens[] = {&KeyActions::fileMenu, &KeyActions::recorderMenu, &KeyActions::documentsMenu,
                                 &KeyActions::viewMenu, &KeyActions::macrosMenu,   &KeyActions::editMenu};
  std::vector<std::string> lines = {"Menus (F10 opens them; a letter selects an entry)"};
  for (std::size_t i = 0; i < menus.size(); ++i) {
    std::string title = menus[i].title + " menu";
    for (const TerminalKey& key : terminalKeys())
      if (i < std::size(kOpens) && key.input.isAction(kOpens[i])) title += " (" + key.name + ")";
    lines.push_back("  " + title);
    for (const MenuEntry& entry : menus[i].entries) {
      // A one-character shortcut that is just the entry's letter, such as "S" beside 's', is not
      // printed twice. The cast is needed because tolower is undefined for negative char values.
      bool sameAsLetter =
          entry.shortcut.size() == 1 && std::tolower(static_cast<unsigned char>(entry.shortcut[0])) == entry.hotKey;
      std::string shortcut = entry.shortcut.empty() || sameAsLetter ? "" : "  (" + entry.shortcut + ")";
      // An entry without a letter gets a space in its place, so the labels stay aligned.
      lines.push_back("    " + std::string(1, entry.hotKey ? entry.hotKey : ' ') + "  " + entry.label + shortcut);
    }
    // Stands in for the numbered entries, which are absent when the menus were built without
    // documents.
    if (i == kDocumentsMenu) lines.push_back("    1-9  the open document of that number");
  }
  return lines;
}

std::vector<Menu> TerminalMenus::all(bool withDocuments) {
  std::vector<Menu> menus;
  menus.push_back(fileMenu());
  menus.push_back(recorder_.menu());
  menus.push_back(documentsMenu(withDocuments));
  menus.push_back(viewMenu());
  menus.push_back(macros_.menu());
  menus.push_back(editMenu());
  return menus;
}

Menu TerminalMenus::fileMenu() {
  return {std::string(kMenuTitles[kFileMenu]),
          {{"Save", "F2", 's', true, [this] { instance_.run("SAVE"); }},
           {"Close document", "F3", 'c', true, [this] { closeDocument_(); }},
           {"Command line", "Esc", 'l', true, [this] { instance_.run("PRIMITIVE TOGGLECOMMAND"); }},
           {"Undo", "Ctrl-Z", 'u', true, [this] { instance_.enter("UNDO"); }},
           {"Redo", "Ctrl-Y", 'r', true, [this] { instance_.enter("REDO"); }},
           {"Exit", "Ctrl-Q", 'x', true, [this] { askExit_(); }}}};
}

Menu TerminalMenus::documentsMenu(bool withDocuments) {
  Menu documents{std::string(kMenuTitles[kDocumentsMenu]),
                 {{"Next document", "Ctrl-N", 'n', true, [this] { moves_.switchDocument(1); }},
                  {"Previous document", "Ctrl-P", 'p', true, [this] { moves_.switchDocument(-1); }}}};
  if (!withDocuments) return documents;
  Frame* current = instance_.frame();
  for (const auto& document : instance_.editor().documents()) {
    // The entry's closure keeps this number, not the document, so it holds nothing alive and GODOC
    // looks the document up when the entry runs.
    int number = document->number();
    bool shown = current && current->focusedView().document == number;
    // Only numbers below 10 fit a one-character hot key: document 7 gets '7', document 12 gets
    // none and has to be chosen another way.
    documents.entries.push_back({(shown ? "> " : "  ") + std::to_string(number) + " " + documentLabel(*document),
                                 document->changed() ? "changed" : "",
                                 number < 10 ? static_cast<char>('0' + number) : '\0', true,
                                 [this, number] { instance_.run("GODOC DOCNUM " + std::to_string(number)); }});
  }
  return documents;
}

Menu TerminalMenus::viewMenu() {
  Frame* current = instance_.frame();
  // Captured by value below, so the entry carries out the change its label announced when the menu
  // was built.
  bool ring = instance_.editor().settings().ring;
  return {std::string(kMenuTitles[kViewMenu]),
          {{"Split view", "Ctrl-W", 's', true, [this] { moves_.splitView(); }},
           {"Other view", "Ctrl-O", 'o', current && current->views().size() > 1, [this] { moves_.otherView(); }},
           {ring ? "Ring off: a window per document" : "Ring on: documents share the views", "", 'r', true,
            [this, ring] { instance_.run(ring ? "SET RING OFF" : "SET RING ON"); }}}};
}

// What the Edit menu's items run is entered as a command line, so a recording holds it.
Menu TerminalMenus::editMenu() {
  // Makes the closure for an entry that asks before it runs. Question and command are copied into
  // it, since the parameters are gone by the time it is called. No answer enters nothing, but an
  // empty one still enters the command: Enter at the sort question gives "SORT ", while "UNIQUE"
  // gives "SORT UNIQUE".
  auto asked = [this](std::string question, std::string command) {
    return [this, question, command] {
      if (auto answer = prompt_.ask(question + " (Escape cancels):", "", 200)) instance_.enter(command + " " + *answer);
    };
  };
  return {std::string(kMenuTitles[kEditMenu]),
          {{"Sort lines...", "", 's', true,
            asked("Sort: Enter for A to Z, or DESCENDING NUMERIC UNIQUE FIELD n ...", "SORT")},
           {"Upper case", "Alt-C", 'u', true, [this] { instance_.enter("CASE UPPER"); }},
           {"Lower case", "Alt-L", 'l', true, [this] { instance_.enter("CASE LOWER"); }},
           {"Title case", "Alt-T", 't', true, [this] { instance_.enter("CASE TITLE"); }},
           {"Go to column...", "", 'g', true, asked("Go to column", "COLUMN")},
           {"Align block on...", "", 'a', true,
            [this] {
              auto text = prompt_.ask("Align the block's lines on which text? (Escape cancels):", "", 200);
              // Unlike the entries made by asked(), an empty answer stops here, as there is no
              // text to align on.
              if (!text || text->empty()) return;
              // The text is passed through delimitedCommand() rather than appended after a space;
              // when that yields no line, nothing is entered.
              if (auto line = delimitedCommand("ALIGN", *text)) instance_.enter(*line);
            }},
           {"Pad to width...", "", 'p', true, asked("Pad the lines to which width? (add RIGHT to right-align)", "PAD")},
           {"Counter set-up...", "", 'c', true,
            asked("Counter: start [step [width]] [DOWN], then F11 inserts it", "COUNTER SET")},
           {"Paste above", "Alt-P", 'b', true, [this] { instance_.enter("BLOCK PASTE ABOVE"); }}}};
}
