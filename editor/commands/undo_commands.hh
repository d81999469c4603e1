// The commands UNDO, REDO and REPEAT. UNDO and REDO act on the current
// document's history and take along every other document that the same
// action changed (a playback that went through two documents is undone in
// both). REPEAT runs a command line a number of times, or with "*" until it
// fails, stops changing the document or its cursor cannot move further up
// or down; see docs/session-scripts.md.
#pragma once

#include <string_view>

class Editor;
class Frame;

int undoCommand(Editor& editor, Frame& frame, std::string_view argument);
int redoCommand(Editor& editor, Frame& frame, std::string_view argument);
int repeatCommand(Editor& editor, Frame& frame, std::string_view argument);

// The most repetitions one REPEAT runs, with a count or with "*".
inline constexpr long long kMaxRepetitions = 10000;
