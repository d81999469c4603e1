// Columns: COLUMN n (the cursor to column n of its line), ALIGN /text/
// [REGEX] [ANYCASE] [COLUMN n] [TIGHT] [ALL] (the block's lines, or every
// line, lined up on their first match, or with it at a column) and
// PAD width [RIGHT] (the block's lines, or the current line, padded with
// blanks to a width, or right-aligned in it; in a column block, the
// block's columns of each line). GOTO line:column lives with GOTO.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/commands/arguments.hh"

class Document;
class Editor;
class Frame;

// A command on a column block acts on each of its lines' part in the
// block's columns, as BLOCK FILL does: `change` gives that part's new text
// (nullopt: the line stays). One undo step; answers how many lines changed.
std::size_t changeBlockColumns(Document& document,
                               const std::function<std::optional<std::string>(std::string_view)>& change);

int columnCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
int alignCommand(Editor& editor, Frame& frame, std::string_view argument);
// ALIGN's argument on the chosen lines (ascending) of the current document
// together: what `ALL /pattern/ ALIGN ...` does, as one ALIGN.
int alignOnLines(Editor& editor, Frame& frame, std::string_view argument, const std::vector<std::size_t>& lines);
int padCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
