// Documents the editor writes itself (the help, the list of macros): read
// only, unnamed, and replaced rather than piled up when asked for again.
#pragma once

#include <string>
#include <vector>

class Document;
class Editor;
class Frame;

// Closes a generated document whose first line is `lines.front()` (the
// title), then opens a new one with `lines` in the frame's focused view.
Document& openGeneratedDocument(Editor& editor, Frame& frame, std::vector<std::string> lines);
