#include "editor/commands/help_command.hh"

#include <algorithm>
#include <utility>

#include "editor/commands/command_registry.hh"
#include "editor/commands/generated_document.hh"
#include "editor/commands/parameters.hh"
#include "editor/core/editor.hh"
#include "editor/text/strings.hh"
#include "editor/text/utf8.hh"
#include "host/result_codes.hh"

namespace {

constexpr std::string_view kTitle = "tarq help (F3 closes it)";

// The blank added at the end keeps the columns apart even when the text is as wide as its column
// or wider.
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
      // A key bound to its own default command reads as if it were unbound, provided it has a
      // description to show; a different command is named as it stands.
      if (bound.action != key.defaultCommand() || what.empty()) return "runs " + bound.action;
      break;
    case KeyBinding::Kind::otherKey:
      return "does what " + bound.target.name() + " does";
    case KeyBinding::Kind::own:
      // Without a description the primitive stands alone, or the default command follows the word
      // "runs".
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
    for (const std::string& form : command.forms()) lines.push_back("      " + form);
  }
}

// How SET writes it (values as a form writes choices: ON|OFF), or the
// values of one only the editor changes; then its default. Empty for a
// read-only parameter with neither.
std::string parameterUse(const ParameterRow& row) {
  std::string values;
  for (std::string_view value : row.values) values += text::concat({values.empty() ? "" : "|", value});
  std::string use = row.set ? text::concat({"SET ", row.shownName(), " ", values.empty() ? row.set->takes : values})
                            : text::concat({values.empty() ? "" : "reads ", values});
  if (!row.byDefault.empty()) use += text::concat({" (default ", row.byDefault, ")"});
  return use;
}

void addParameters(std::vector<std::string>& lines) {
  lines.push_back("Parameters (a macro reads them with TARQValue; SET changes those with a SET line)");
  for (const ParameterRow& row : parameterRows()) {
    lines.push_back("  " + padded(row.shownName(), 16) + std::string(row.what));
    if (std::string use = parameterUse(row); !use.empty()) lines.push_back("      " + use);
  }
}

void addMenus(std::vector<std::string>& lines) {
  std::vector<std::pair<std::string_view, std::string_view>> items;
  for (std::size_t i = 0; i < MenuItems::kCount; ++i) {
    items.emplace_back(MenuItems::kLabels[i], MenuItems::kCommands[i]);
    if (i == 0) items.emplace_back(MenuItems::kRecordIntoLabel, "RECORD /s NAME");
    if (i != 2) continue;
    items.emplace_back(MenuItems::kPlayTimesLabel, "RECORD /p COUNT (or *)");
    items.emplace_back(MenuItems::kPlayBlockLabel, "REPEAT BLOCK RECORD /p");
    items.emplace_back(MenuItems::kPlayMatchingLabel, "ALL /PATTERN/ RECORD /p");
    items.emplace_back(MenuItems::kPlayEarlierLabel, MenuItems::kPlayEarlierCommand);
    items.emplace_back(MenuItems::kCycleLabel, MenuItems::kCycleCommand);
    items.emplace_back(MenuItems::kSwapLabel, MenuItems::kSwapCommand);
    items.emplace_back(MenuItems::kNameRecordingLabel, "RECORD /name N NAME");
    items.emplace_back(MenuItems::kBindRecordingLabel, "RECORD /bind N KEY [NAME]");
  }
  // The commands line up past the longest label.
  std::size_t width = 0;
  for (auto [label, command] : items) width = std::max(width, label.size());
  lines.push_back("Recorder menu: what each item runs");
  for (auto [label, command] : items) lines.push_back("  " + padded(std::string(label), width) + std::string(command));
}

// A line wider than the window goes on below, between words, under its
// second column when it has one (a key's or command's name, then what it
// does), else indented past its own leading blanks.
std::vector<std::string> wrapLines(const std::vector<std::string>& lines, std::size_t width) {
  if (width < 20) return lines;
  std::vector<std::string> wrapped;
  for (const std::string& line : lines) {
    std::string_view rest = line;
    std::size_t lead0 = std::min(line.find_first_not_of(' '), line.size());
    std::size_t indent = lead0 + 4;
    if (std::size_t gap = line.find("  ", lead0); gap != std::string::npos) {
      std::size_t column = line.find_first_not_of(' ', gap);
      if (column != std::string::npos && column < width / 2) indent = column;
    }
    std::string lead;
    while (utf8::length(lead) + utf8::length(rest) > width) {
      std::size_t room = width - utf8::length(lead);
      std::size_t end = utf8::offsetOf(rest, room);
      std::size_t blank = rest.rfind(' ', end);
      if (blank == std::string_view::npos || blank <= rest.find_first_not_of(' ')) blank = end;  // one long word
      wrapped.push_back(lead + std::string(rest.substr(0, blank)));
      rest = rest.substr(blank);
      rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
      lead = std::string(std::min(indent, width / 2), ' ');
      if (rest.empty()) break;
    }
    if (!rest.empty() || lead.empty()) wrapped.push_back(lead + std::string(rest));
  }
  return wrapped;
}

}  // namespace

std::vector<std::string> helpLines(const Frame& frame) {
  std::vector<std::string> lines = {std::string(kTitle), ""};
  addKeys(lines, frame);
  lines.emplace_back();
  addCommands(lines);
  lines.emplace_back();
  addParameters(lines);
  lines.emplace_back();
  addMenus(lines);
  return lines;
}

int helpCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  if (!argument) {
    editor.message("HELP: takes no argument");
    return result::malformed;
  }
  std::vector<std::string> lines = helpLines(frame);
  // The front end's own keys and menus, as it registered them.
  for (const auto& section : editor.helpSections()) {
    lines.emplace_back();
    lines.insert(lines.end(), section.begin(), section.end());
  }
  openGeneratedDocument(editor, frame, wrapLines(lines, editor.helpSections().width()));
  return result::ok;
}
