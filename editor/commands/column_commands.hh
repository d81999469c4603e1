// Columns: COLUMN n (the cursor to column n of its line), ALIGN /text/
// [REGEX] [ANYCASE] [COLUMN n] [TIGHT] [ALL] (the block's lines, or every
// line, lined up on their first match, or with it at a column) and
// PAD width [RIGHT] (the block's lines, or the current line, padded with
// blanks to a width, or right-aligned in it). GOTO line:column lives with
// GOTO.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

class Editor;
class Frame;

int columnCommand(Editor& editor, Frame& frame, std::string_view argument);
int alignCommand(Editor& editor, Frame& frame, std::string_view argument);
// ALIGN's argument on the chosen lines (ascending) of the current document
// together: what `ALL /pattern/ ALIGN ...` does, as one ALIGN.
int alignOnLines(Editor& editor, Frame& frame, std::string_view argument, const std::vector<std::size_t>& lines);
int padCommand(Editor& editor, Frame& frame, std::string_view argument);
