// Keys whose playback or saved macro cannot do what they did live, by
// design, as docs/keys.md lists them: paging goes by the window's height, a
// click's place is not in the macro, the counter goes on from where it
// stands, and RECORD commands (F12, A-1, A-2) stay out of macros.
#pragma once

#include <set>
#include <string>

inline const std::set<std::string> kKeysThatReplayDifferently = {"PageUp", "PageDown", "Click", "F11",
                                                                 "F12",    "A-1",      "A-2"};
