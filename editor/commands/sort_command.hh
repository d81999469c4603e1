// SORT: sorts the lines of the block, or of the whole document when no
// block is marked, in one undo step (text/line_sort.hh says how lines
// compare). A column block's lines sort by its columns.
#pragma once

#include <string_view>

class Editor;
class Frame;

int sortCommand(Editor& editor, Frame& frame, std::string_view argument);
