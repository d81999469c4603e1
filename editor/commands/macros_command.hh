// The MACROS command: the saved macros along the macro search path, managed
// from the command line and the Macros menu. MACROS (or MACROS LIST) opens
// the list; MACROS RUN name, MACROS BIND key name (kept in the profile, so
// the key is bound after a restart), MACROS RENAME old new, MACROS DELETE name.
#pragma once

#include <string_view>

class Editor;
class Frame;

int macrosCommand(Editor& editor, Frame& frame, std::string_view argument);
// Whether MACROS with this argument runs a macro (MACROS RUN name).
bool runsMacro(std::string_view argument);
