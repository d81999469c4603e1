// TerminalHelp: what the key table (editor/terminal/key_input.cc) tells the
// user: the help section of the terminal's own keys and the hint line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/terminal/key_input.hh"

// A key of the terminal and what it becomes.
struct TerminalKey {
  std::string name;  // as docs/keys.md writes it: "Ctrl-F", "F9", "Alt-R"
  Input input;
  std::string_view says;  // an action's words
};

// Every key the terminal gives a meaning of its own, in the table's order:
// Ctrl with a letter, the function keys it takes for itself and Alt with a
// letter, a sign, Backspace, Delete, Up or Down. Keys that arrive as the
// editor key of the same name are left out.
std::vector<TerminalKey> terminalKeys();
// The name the help gives the key where the terminal sends it from a key of
// its own ("Ctrl-C" for C-C), else the key's name.
std::string terminalKeyName(Key key);
// What a front-end action does, in the user's words.
std::string describeAction(UiAction action);
// The section for the help document, its title first.
std::vector<std::string> terminalKeyHelp();
// The hint line's parts ("F1 help"), the most used first.
std::vector<std::string> keyHints();
