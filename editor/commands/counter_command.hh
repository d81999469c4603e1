// The COUNTER command: with no argument it inserts the instance's counter at
// the cursor and steps it, COUNTER SHOW inserts it as it stands; COUNTER
// START n, COUNTER STEP n, COUNTER FORMAT text and COUNTER RESET (back to
// where the run going on began, else to the start) set it up. A key bound to COUNTER records as that
// action, so playback and the saved macro step the counter too.
#pragma once

#include <string_view>

#include "editor/commands/arguments.hh"

class Editor;
class Frame;

int counterCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
