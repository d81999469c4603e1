#include "editor/commands/help_command.hh"

#include "editor/commands/command_registry.hh"
#include "editor/commands/generated_document.hh"
#include "editor/core/editor.hh"
#include "host/result_codes.hh"
#include "editor/text/strings.hh"

namespace {

constexpr std::string_view kTitle = "tarq help (F3 closes it)";

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text + " ";
}

// What the key does: in words while it does its own function (the
// primitive or command line after them, for macro writers), else what it
// was bound to.
std::string keyFunction(const KeyTable& keys, Key key) {
  const KeyBinding& bound = keys.binding(key);
  std::string what = key.description();
  std::string own = key.primitive().empty() ? key.defaultCommand() : key.primitive();
  switch (bound.kind) {
    case KeyBinding::Kind::action:
      if (bound.action != key.defaultCommand() || what.empty()) return "runs " + bound.action;
      break;
    case KeyBinding::Kind::otherKey:
      return "does what " + bound.target.name() + " does";
    case KeyBinding::Kind::own:
      if (what.empty()) return key.primitive().empty() ? "runs " + own : own;
      break;
  }
  // A key whose command only shows a message says it all in its words.
  if (own.starts_with("MSG ")) return what;
  return what + " (" + own + ")";
}

void addKeys(std::vector<std::string>& lines, const Frame& frame) {
  lines.push_back("Keys");
  lines.push_back("  Characters type themselves (Insert switches between inserting and replacing).");
  for (Key key : Key::specialKeys()) lines.push_back("  " + padded(key.name(), 11) + keyFunction(frame.keys(), key));
  lines.push_back("  Bind a key to a command with SET action.NNN COMMAND (NNN: the key's code in docs/keys.md).");
}

void addCommands(std::vector<std::string>& lines) {
  lines.push_back("Commands (Escape opens the command line)");
  for (const CommandRow& command : commandRows()) {
    lines.push_back("  " + padded(std::string(command.name), 10) + std::string(command.what));
    for (std::string_view form : command.forms) lines.push_back("      " + std::string(form));
  }
}

void addMenus(std::vector<std::string>& lines) {
  lines.push_back("Recorder menu: what each item runs");
  for (std::size_t i = 0; i < MenuItems::kCount; ++i) {
    lines.push_back("  " + padded(std::string(MenuItems::kLabels[i]), 20) + std::string(MenuItems::kCommands[i]));
    if (i == 0) lines.push_back("  " + padded(std::string(MenuItems::kRecordIntoLabel), 20) + "RECORD /s NAME");
    if (i != 2) continue;
    lines.push_back("  " + padded(std::string(MenuItems::kPlayTimesLabel), 20) + "RECORD /p COUNT (or *)");
    lines.push_back("  " + padded(std::string(MenuItems::kPlayBlockLabel), 20) + "REPEAT BLOCK RECORD /p");
    lines.push_back("  " + padded(std::string(MenuItems::kPlayMatchingLabel), 20) + "ALL /PATTERN/ RECORD /p");
    lines.push_back("  " + padded(std::string(MenuItems::kPlayEarlierLabel), 20) + std::string(MenuItems::kPlayEarlierCommand));
  }
}

}  // namespace

std::vector<std::string> helpLines(const Frame& frame) {
  std::vector<std::string> lines = {std::string(kTitle), ""};
  addKeys(lines, frame);
  lines.emplace_back();
  addCommands(lines);
  lines.emplace_back();
  addMenus(lines);
  return lines;
}

int helpCommand(Editor& editor, Frame& frame, std::string_view argument) {
  if (!text::trim(argument).empty()) {
    editor.message("HELP: takes no argument");
    return result::malformed;
  }
  std::vector<std::string> lines = helpLines(frame);
  // The front end's own keys and menus, as it registered them.
  for (const auto& section : editor.helpSections()) {
    lines.emplace_back();
    lines.insert(lines.end(), section.begin(), section.end());
  }
  openGeneratedDocument(editor, frame, lines);
  return result::ok;
}
