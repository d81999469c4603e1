// SORT: sorts the lines of the block, or of the whole document when no
// block is marked, in one undo step (text/line_sort.hh says how lines
// compare). A column block's lines sort by its columns.
#pragma once

#include <string_view>

#include "editor/commands/arguments.hh"

class Editor;
class Frame;

int sortCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
// The words SORT's forms take after SEPARATOR (one character, TAB, BLANK)
// and COLUMNS ("5-9", "5-", "5").
bool isSortSeparator(std::string_view word);
bool isSortColumns(std::string_view range);
