// EXTRACT [stem.]: lets a running macro read the editor. It sets variables
// of the macro (the stem TARQ. unless one is named) to the current
// document's state and the last search's outcome; docs/macros.md lists them.
#pragma once

#include <string_view>

class Editor;
class Frame;

namespace macro {

int extractCommand(Editor& editor, Frame& frame, std::string_view argument);

}  // namespace macro
