// The HELP command (F1): opens a read-only document, generated each time
// from the instance's key bindings, the command table, the parameter rows
// and the menu items, so that what it says is what the editor does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/commands/arguments.hh"

class Editor;
class Frame;

// The help text for the instance, one string a line (without the sections
// a front end registered, which HELP adds after it).
std::vector<std::string> helpLines(const Frame& frame);
int helpCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
