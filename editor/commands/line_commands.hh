// Word and line commands: WORD, DELETEWORD, DELETELINE, DUPLICATE, JOIN,
// MOVE, COPYCHAR and GOTO (docs/session-scripts.md), what the word and line keys run.
#pragma once

#include <string_view>

#include "editor/commands/arguments.hh"

class Editor;
class Frame;

int wordCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
int deleteWordCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
int deleteLineCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
int duplicateCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
// JOIN joins the next line; JOIN BLOCK [SEPARATOR text] every line of the block.
int joinCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
// MOVE UP|DOWN [n]: the current line, or the block the cursor is in, n lines.
int moveCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
// COPYCHAR ABOVE|BELOW: types the character above (below) the cursor.
int copyCharacterCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
// GOTO n goes to line n (column 1); GOTO alone asks for the number.
int gotoCommand(Editor& editor, Frame& frame, std::string_view argument);
