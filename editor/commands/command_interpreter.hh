// The editor's commands: how a command line is understood and what each
// command does to the instance and its current document. Results: 0 done;
// negative for malformed or failed commands; positive for refusals that
// leave everything as it was (see docs/session-scripts.md for the list).
#pragma once

#include <string_view>

class Editor;
class Frame;

namespace result {
inline constexpr int ok = 0;
inline constexpr int gone = 1;          // GODOC/GOVIEW of a document or view that is not there; SET NAME taken
inline constexpr int unsaved = 2;       // QUIT of a document with unsaved changes
inline constexpr int readOnly = 3;      // an edit of a read-only document
inline constexpr int malformed = -1;    // unknown command or parameter, bad arguments
inline constexpr int cannotOpen = -2;   // tq of a file that cannot be a document
inline constexpr int cannotSave = -3;   // SAVE that failed
inline constexpr int noDocument = -4;   // a command that needs a document when none is current
inline constexpr int badName = -5;      // SET NAME with an invalid name
}  // namespace result

// Runs one command line in the instance.
int runCommandLine(Editor& editor, Frame& frame, std::string_view line);
// The same for a line already split: `name` (not empty, no blanks) and what
// follows its blank.
int runCommandParts(Editor& editor, Frame& frame, std::string_view name, std::string_view argument);
// Runs one primitive by its name (any case) with its operand text. `literal`
// operands are inserted as given (typed keys); others follow the quote rule.
int runPrimitive(Editor& editor, Frame& frame, std::string_view name, std::string_view operand, bool literal = false);
// Replaces the current line (adds it to an empty document).
int setCurrentLine(Editor& editor, Frame& frame, std::string_view text);
