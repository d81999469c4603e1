// The editor parameters an instance answers for ("DOCNUM", "key.097", ...)
// and the ones SET can change. Names compare without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class Editor;
class Frame;

// The value, or nullopt for a name the editor does not know.
std::optional<std::string> queryParameter(Editor& editor, Frame& frame, std::string_view name);
// Sets a parameter; a result code as for commands.
int assignParameter(Editor& editor, Frame& frame, std::string_view name, std::string_view value);
