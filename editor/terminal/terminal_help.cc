#include "editor/terminal/terminal_help.hh"

#include <curses.h>

#include <utility>

#include "editor/text/strings.hh"

namespace {

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text + " ";
}

void addIfMeant(std::vector<TerminalKey>& keys, std::string name, const Input& input) {
  if (input.kind == Input::Kind::action || (input.kind == Input::Kind::key && input.key.name() != name))
    keys.push_back({std::move(name), input});
}

}  // namespace

std::vector<TerminalKey> terminalKeys() {
  std::vector<TerminalKey> keys;
  for (std::uint32_t letter = 'A'; letter <= 'Z'; ++letter)
    addIfMeant(keys, "Ctrl-" + std::string(1, static_cast<char>(letter)), translateKey(false, letter - '@', {}));
  for (int number = 1; number <= 12; ++number)
    addIfMeant(keys, text::concat({"F", std::to_string(number)}),
               translateKey(true, static_cast<std::uint32_t>(KEY_F(number)), {}));
  for (std::uint32_t letter = 'A'; letter <= 'Z'; ++letter)
    addIfMeant(keys, "Alt-" + std::string(1, static_cast<char>(letter)), translateAlt(letter));
  for (char sign : {'+', '=', '-', '.', ',', '1', '2'})
    addIfMeant(keys, "Alt-" + std::string(1, sign), translateAlt(static_cast<std::uint32_t>(sign)));
  addIfMeant(keys, "Alt-Backspace", translateAlt(127));
  if (auto altDelete = translateAltKeyCode(KEY_DC)) addIfMeant(keys, "Alt-Delete", *altDelete);
  for (auto [code, name] : {std::pair{KEY_UP, "Alt-Up"}, {KEY_DOWN, "Alt-Down"}})
    if (auto alt = translateAltKeyCode(code)) addIfMeant(keys, name, *alt);
  return keys;
}

std::string describeAction(UiAction action) {
  switch (action) {
    case UiAction::openMenu:
      return "opens the menus (Left and Right go from one to the next)";
    case UiAction::fileMenu:
      return "opens the File menu";
    case UiAction::recorderMenu:
      return "opens the Recorder menu";
    case UiAction::documentsMenu:
      return "opens the Documents menu";
    case UiAction::viewMenu:
      return "opens the View menu";
    case UiAction::macrosMenu:
      return "opens the Macros menu";
    case UiAction::editMenu:
      return "opens the Edit menu";
    case UiAction::exit:
      return "leaves tarq (asks first about unsaved changes)";
    case UiAction::nextDocument:
      return "shows the next document";
    case UiAction::previousDocument:
      return "shows the previous document";
    case UiAction::splitView:
      return "splits the window: a second view of the document";
    case UiAction::otherView:
      return "goes to the other view";
    case UiAction::undo:
      return "undoes the last change (UNDO)";
    case UiAction::redo:
      return "does again what was undone (REDO)";
    case UiAction::redraw:
      return "draws the screen again";
    case UiAction::clearLine:
      return "empties the line of a prompt or the command line";
    case UiAction::find:
      return "asks for a text and finds it (LOCATE)";
    case UiAction::findNext:
      return "finds the last text again";
    case UiAction::replace:
      return "asks for a text (Ctrl-R again: a pattern) and its replacement (CHANGE)";
    case UiAction::goToLine:
      return "asks for a line number (or line:column) and goes there (GOTO)";
    case UiAction::showMessages:
      return "shows the messages of this session, long ones whole";
    case UiAction::repeatCommandLine:
      return "runs the last command line entered again (recorded as that line)";
    case UiAction::repeatRun:
      return "runs the last playback, macro, REPEAT or ALL again, with its count or its lines (recorded as its "
             "command line)";
  }
  return {};
}

std::vector<std::string> terminalKeyHelp() {
  std::vector<std::string> lines = {"Keys of the terminal"};
  for (const TerminalKey& key : terminalKeys()) {
    std::string what = key.input.kind == Input::Kind::action ? describeAction(key.input.action)
                       : key.input.key.description().empty() ? "sends " + key.input.key.name()
                                                             : key.input.key.description();
    lines.push_back("  " + padded(key.name, 13) + what);
  }
  return lines;
}
