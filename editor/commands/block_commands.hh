// BLOCK: marking a line or character block and copying, cutting, pasting,
// deleting and forgetting it (docs/session-scripts.md). The clipboard is the
// editor's, so a paste inserts what it holds when the paste runs.
#pragma once

#include <string_view>

#include "editor/commands/arguments.hh"

class Editor;
class Frame;

int blockCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
