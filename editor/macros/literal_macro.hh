// LiteralMacro: recognises a macro whose every clause is a quoted string
// standing alone (a host command the interpreter would send unchanged) among
// comments and blank lines, which is what the recorder writes (and the
// recorder's own building of a long action in its variable, `tqiAction =
// "..."`, `tqiAction = tqiAction || "..."`, `"tqi "tqiAction`). Such a macro
// can run without the interpreter: its commands are known before it starts.
// Anything outside that narrow form is not recognised, and the interpreter,
// which defines what a macro does, runs it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

struct LiteralCommand {
  std::string text;  // the string's value: doubled quotes made single
  int line = 0;      // the line its clause starts on
  // The clause as written, from its string to the end of the clause (its
  // comments and blanks included): a view of the text read.
  std::string_view source;
};

// The commands of `source` in order (each viewing `source`), or nullopt when any part of it is not
// a comment, a blank, a clause end, a lone string literal or one of the variable's forms above.
std::optional<std::vector<LiteralCommand>> literalCommands(std::string_view source);

}  // namespace editor
