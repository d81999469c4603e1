// The commands UNDO and REDO: they act on the current document's history
// and take along every other document that the same action changed (a
// playback that went through two documents is undone in both).
#pragma once

#include <string_view>

class Editor;
class Frame;

int undoCommand(Editor& editor, Frame& frame, std::string_view argument);
int redoCommand(Editor& editor, Frame& frame, std::string_view argument);
