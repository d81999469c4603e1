// Word and line commands: WORD, DELETEWORD, DELETELINE, DUPLICATE, JOIN,
// MOVE, COPYCHAR and GOTO (docs/session-scripts.md), what the word and line keys run.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "editor/commands/arguments.hh"

class Document;
class Editor;
class Frame;

int wordCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
int deleteWordCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
int deleteLineCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
int duplicateCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
// JOIN joins the next line; JOIN BLOCK [SEPARATOR text] every line of the block.
int joinCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
// MOVE UP|DOWN [n]: the current line, or the block the cursor is in, n lines.
int moveCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
// COPYCHAR ABOVE|BELOW: types the character above (below) the cursor.
int copyCharacterCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
// GOTO n goes to line n (column 1); GOTO alone asks for the number.
int gotoCommand(Editor& editor, Frame& frame, std::string_view argument);

// The edit DELETELINE, DUPLICATE or INSERT text makes to the line it runs
// on, for a run on many lines (ALL, REPEAT BLOCK) that makes it on all of
// them in one pass instead of running the command line on each.
struct EachLineEdit {
  enum class Kind { erase, addCopy, addText } kind = Kind::erase;
  std::string text;  // what addText adds
};
// The edit `commandLine` makes on each line, found once; nullopt where it
// is to run line by line: another command or an argument the command
// refuses, a confined run that refuses it, a read-only document, a stop
// asked for, test faults armed (they count the commands run).
std::optional<EachLineEdit> eachLineEdit(Editor& editor, Frame& frame, const Document& document,
                                         std::string_view commandLine);
// Makes `edit` on each of `lines` (1-based, ascending, each once) of
// `document`, the cursor ending where the edit on the last of them leaves it.
void editEachLine(Document& document, const EachLineEdit& edit, std::span<const std::size_t> lines);
