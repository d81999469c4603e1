// NUMBER [+n|-n]: adds n (1 when not given) to the decimal number at or
// after the cursor on its line; the cursor goes to the number's last
// character, so the key pressed again steps the same number.
#pragma once

#include <string_view>

#include "editor/commands/arguments.hh"

class Editor;
class Frame;

int numberCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
