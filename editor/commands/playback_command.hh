// The RECORD command as users give it: the recorder's own options go to the
// module as they stand; "/p" followed by a count or "*" plays the recording
// back that many times, or until the end of the document, as REPEAT does
// (one undo step for the whole run).
#pragma once

#include <string_view>

class Editor;
class Frame;

int recordCommand(Editor& editor, Frame& frame, std::string_view argument);
// Whether RECORD with this argument plays back (/p, or /older: an earlier recording), a run of the user's.
bool playsBack(std::string_view argument);
