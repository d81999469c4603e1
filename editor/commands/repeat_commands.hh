// The commands that run one command line many times: REPEAT n (a count the
// user gives), REPEAT * (to the end: until there is nothing more to do),
// REPEAT BLOCK (once on each line of the marked block) and ALL [NOT]
// /pattern/ (once on each line that matches the pattern, or that does not).
// Each is one undo step. A run that ends because there is nothing more to
// do (a find that finds nothing further, a cursor move that finds no line)
// is a success; see docs/session-scripts.md.
#pragma once

#include <string_view>

class Editor;
class Frame;

int repeatCommand(Editor& editor, Frame& frame, std::string_view argument);
int allCommand(Editor& editor, Frame& frame, std::string_view argument);

// Whether `word` is a count REPEAT takes: a whole number from 1, or "*".
bool isRepeatCount(std::string_view word);
