// Columns: COLUMN n (the cursor to column n of its line), ALIGN /text/
// [REGEX] [ANYCASE] (the block's lines lined up on their first match) and
// PAD width [RIGHT] (the block's lines, or the current line, padded with
// blanks to a width, or right-aligned in it). GOTO line:column lives with
// GOTO.
#pragma once

#include <string_view>

class Editor;
class Frame;

int columnCommand(Editor& editor, Frame& frame, std::string_view argument);
int alignCommand(Editor& editor, Frame& frame, std::string_view argument);
int padCommand(Editor& editor, Frame& frame, std::string_view argument);
