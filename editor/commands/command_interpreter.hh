// The editor's commands: how a command line is understood and run, each
// command by its row in the registry (command_registry.hh), and the
// primitives, the functions of keys. Results: 0 done;
// negative for malformed or failed commands; positive for refusals that
// leave everything as it was (see docs/session-scripts.md for the list).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/result_codes.hh"

class Editor;
class Frame;

// Runs one command line in the instance.
int runCommandLine(Editor& editor, Frame& frame, std::string_view line);
// The same for a line already split: `name` (not empty, no blanks) and what
// follows its blank.
int runCommandParts(Editor& editor, Frame& frame, std::string_view name, std::string_view argument);
// Runs one primitive by its name (any case) with its operand text. `literal`
// operands are inserted as given (typed keys); others follow the quote rule.
int runPrimitive(Editor& editor, Frame& frame, std::string_view name, std::string_view operand, bool literal = false);
// A primitive's number, found once for running it often by that (a key's
// function); nullopt for a name that is no primitive.
std::optional<std::size_t> primitiveNumber(std::string_view name);
int runPrimitiveNumber(Editor& editor, Frame& frame, std::size_t number, std::string_view operand, bool literal);
// Replaces the current line (adds it to an empty document).
int setCurrentLine(Editor& editor, Frame& frame, std::string_view text);
// The names of all commands, sorted (for help and completion).
std::vector<std::string> commandNames();
