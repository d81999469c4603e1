// The search commands: LOCATE finds text or a pattern from the cursor on,
// CHANGE replaces it in the current line, the block or the whole document
// (forms in docs/session-scripts.md). Both answer result::notFound, with a
// message, when they find nothing, so that REPEAT and macros stop there.
#pragma once

#include <string_view>

class Editor;
class Frame;

int locateCommand(Editor& editor, Frame& frame, std::string_view argument);
int changeCommand(Editor& editor, Frame& frame, std::string_view argument);
