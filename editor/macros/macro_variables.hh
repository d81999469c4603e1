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

// While one lives on a thread, the variables a command sets there are kept
// in `into` instead: the macro it serves runs in a sandboxed process of its
// own, which sets them when the command's answer reaches it. With nullptr
// (in that process, which inherits the editor's state) they are set again.
class ForwardedVariables {
public:
  explicit ForwardedVariables(std::vector<std::pair<std::string, std::string>>* into);
  ~ForwardedVariables();
  ForwardedVariables(const ForwardedVariables&) = delete;
  ForwardedVariables& operator=(const ForwardedVariables&) = delete;

private:
  std::vector<std::pair<std::string, std::string>>* outer_;
};

}  // namespace editor
