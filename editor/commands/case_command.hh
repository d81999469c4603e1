// CASE UPPER|LOWER|TITLE [WORD|BLOCK|LINE]: the case of the block, or of
// the word at the cursor when no block is marked. On a word the cursor
// then goes to the start of the next word, so the key repeated walks along
// a line. (CHANGE with REGEX maps the case of matches: \U \L \E \u \l.)
#pragma once

#include <string_view>

#include "editor/commands/arguments.hh"

class Editor;
class Frame;

int caseCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
