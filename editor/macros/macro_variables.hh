// MacroVariables: sets variables of the REXX macro whose command is being
// served, through the interpreter's variable pool. Only a command that a
// running macro sent can do this; anywhere else there is no macro to reach.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace editor {

// Names as REXX keeps them (upper case; "STEM.TAIL" for a compound), values as
// they stand. False and `error` when no macro is being served or the pool
// refuses a name.
bool setMacroVariables(const std::vector<std::pair<std::string, std::string>>& variables, std::string& error);

}  // namespace editor
