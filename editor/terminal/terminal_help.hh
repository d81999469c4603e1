// TerminalHelp: the help section of the terminal's own keys, made by asking
// the key translation the terminal runs on, so the help says what is bound.
#pragma once

#include <string>
#include <vector>

#include "editor/terminal/key_input.hh"

// A key of the terminal and what it becomes.
struct TerminalKey {
  std::string name;  // as docs/keys.md writes it: "Ctrl-F", "F9", "Alt-R"
  Input input;
};

// Every key the terminal gives a meaning of its own: Ctrl with a letter, the
// function keys it takes for itself and Alt with a letter or Backspace or
// Delete. Keys that arrive as the editor key of the same name are left out.
std::vector<TerminalKey> terminalKeys();
// What a front-end action does, in the user's words.
std::string describeAction(UiAction action);
// The section for the help document, its title first.
std::vector<std::string> terminalKeyHelp();
