/*
 * Moves the cursor to a column, lines text up on a separator, and pads lines or block columns to a
 * width. The layout commands share one pattern: pick a range of lines, copy them, change the
 * copies, and hand the result back to the document in one call. Arguments are checked before the
 * current document is looked up, so a malformed command changes nothing. Line numbers and columns
 * count from 1, while vector indexes and byte offsets count from 0, hence the subtractions
 * throughout.
 */
#include "editor/commands/column_commands.hh"

#include <string>
#include <vector>

#include "editor/commands/command_registry.hh"
#include "editor/commands/document_command.hh"
#include "editor/text/column_layout.hh"
#include "editor/text/strings.hh"
#include "editor/text/utf8.hh"

namespace {

// The lines a layout command works on: the block's, else the current one.
struct Lines {
  // Both ends are inclusive, so a single line has `first` equal to `last`.
  std::size_t first = 0;
  std::size_t last = 0;
};

// Only the block's last line is clamped to the document. In an empty document there is no line to
// name, which is why ALIGN and PAD return before calling this.
Lines linesOf(const Document& document) {
  if (document.hasBlock()) return {document.blockFirst(), std::min(document.blockLast(), document.lineCount())};
  return {document.line(), document.line()};
}

std::vector<std::string> copyLines(const Document& document, Lines range) {
  const auto& lines = document.lines();
  return {lines.begin() + static_cast<std::ptrdiff_t>(range.first - 1),
          lines.begin() + static_cast<std::ptrdiff_t>(range.last)};
}

}  // namespace

std::size_t changeBlockColumns(Document& document,
                               const std::function<std::optional<std::string>(std::string_view)>& change) {
  Lines range = linesOf(document);
  std::vector<std::string> lines = copyLines(document, range);
  std::size_t changed = 0;
  for (std::string& line : lines) {
    std::size_t from = utf8::offsetOf(line, document.blockLeft() - 1);
    std::size_t to = utf8::offsetOf(line, document.blockRight());
    // The view passed to `change` points into `line`, so the callback must return text of its own
    // and not keep the view. With columns 3 to 5 of "abcdefg" the offsets are 2 and 5, the part is
    // "cde", and an answer of "X" makes the line "abXfg".
    auto part = change(std::string_view(line).substr(from, to - from));
    if (!part) continue;
    line = line.substr(0, from) + *part + line.substr(to);
    ++changed;
  }
  // When the callback declined every line, the document is not written to at all.
  if (changed) document.replaceLines(range.first, std::move(lines));
  return changed;
}

int columnCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  auto column = static_cast<std::size_t>(argument.number("n"));
  if (!argument || column > text::kWidestColumn) {
    editor.message("COLUMN: expected a column number from 1 to " + std::to_string(text::kWidestColumn));
    return result::malformed;
  }
  return onCurrentDocument(editor, frame, "COLUMN", Touches::cursor, [&](Document& document) {
    document.moveTo(document.line(), column);
    return result::ok;
  });
}

namespace {

// ALIGN /text/ [REGEX] [ANYCASE] [COLUMN n] [TIGHT] [ALL]
struct AlignRequest {
  Search separator;
  text::AlignOptions options;
  bool everyLine = false;
};

// Read by ALIGN's row, for the command and for ALL's run of it on each
// chosen line alike (which hands over the argument as written).
std::optional<AlignRequest> parseAlign(Editor& editor, std::string_view argument) {
  // The lookup is done once and its result dereferenced unchecked, so the command table must keep
  // a row named ALIGN.
  static const arguments::Syntax& syntax = findCommand("ALIGN")->syntax;
  const arguments::Parsed parsed = arguments::parseArguments(syntax, argument);
  text::AlignOptions options;
  options.tight = parsed.has("TIGHT");
  if (parsed.has("COLUMN")) options.column = static_cast<std::size_t>(parsed.number("n"));
  std::string error;
  std::optional<Search> separator;
  // Without COLUMN the option keeps its default, which passes this check. A failed parse or a
  // column out of range skips the compile and leaves both `separator` and `error` empty.
  if (parsed && options.column <= text::kWidestColumn) {
    SearchOptions search;
    search.pattern = parsed.has("REGEX");
    search.anyCase = parsed.has("ANYCASE");
    separator = Search::compile(parsed.texts("/text/")[0], search, error);
  }
  if (!separator) {
    // An empty `error` means the arguments were wrong and the usage is shown; otherwise the search
    // text did not compile and its own message is shown.
    editor.message("ALIGN: " + (error.empty() ? "expected /text/ and any of REGEX ANYCASE, COLUMN n (1 to " +
                                                    std::to_string(text::kWidestColumn) + "), TIGHT, ALL"
                                              : error));
    return std::nullopt;
  }
  return AlignRequest{std::move(*separator), options, parsed.has("ALL")};
}

// The lines `chosen` (ascending) lined up together, in one undo region; lines already in line are not touched.
void alignChosen(Document& document, const AlignRequest& request, const std::vector<std::size_t>& chosen) {
  if (chosen.empty()) return;
  Lines range{chosen.front(), chosen.back()};
  std::vector<std::string> lines = copyLines(document, range);
  std::vector<std::string> picked;
  picked.reserve(chosen.size());
  for (std::size_t line : chosen) picked.push_back(std::move(lines[line - range.first]));
  picked = text::alignOn(std::move(picked), request.separator, request.options);
  // Fills the slots emptied by the moves above, which relies on the alignment giving back one line
  // for each it was given, in the same order.
  for (std::size_t i = 0; i < chosen.size(); ++i) lines[chosen[i] - range.first] = std::move(picked[i]);
  replaceChangedLines(document, range.first, std::move(lines));
}

std::vector<std::size_t> everyLineOf(Lines range) {
  std::vector<std::size_t> lines;
  lines.reserve(range.last - range.first + 1);
  for (std::size_t line = range.first; line <= range.last; ++line) lines.push_back(line);
  return lines;
}

}  // namespace

int alignCommand(Editor& editor, Frame& frame, std::string_view argument) {
  auto request = parseAlign(editor, argument);
  if (!request) return result::malformed;
  return onCurrentDocument(editor, frame, "ALIGN", Touches::text, [&](Document& document) {
    if (document.lineCount() == 0) return result::ok;
    // A column is one line's own business; lining lines up on each other needs the lines.
    if (!document.hasBlock() && !request->everyLine && !request->options.column) {
      editor.message("ALIGN: no block is marked; mark the lines to line up, or give ALL or COLUMN n");
      return result::gone;
    }
    // ALL wins over a marked block. With only COLUMN and no block, the range is the current line.
    Lines range = request->everyLine ? Lines{1, document.lineCount()} : linesOf(document);
    alignChosen(document, *request, everyLineOf(range));
    return result::ok;
  });
}

// The caller's list alone decides the lines: a marked block or ALL in the argument has no
// influence here, and an empty list changes nothing. The numbers must be existing lines of the
// current document.
int alignOnLines(Editor& editor, Frame& frame, std::string_view argument, const std::vector<std::size_t>& lines) {
  auto request = parseAlign(editor, argument);
  if (!request) return result::malformed;
  return onCurrentDocument(editor, frame, "ALIGN", Touches::text, [&](Document& document) {
    alignChosen(document, *request, lines);
    return result::ok;
  });
}

int padCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  if (!argument) {
    editor.message("PAD: expected a width, and RIGHT to right-align");
    return result::malformed;
  }
  auto width = static_cast<std::size_t>(argument.number("width"));
  bool right = argument.has("RIGHT");
  if (width > text::kWidestColumn) {
    editor.message("PAD: the width may be at most " + std::to_string(text::kWidestColumn));
    return result::malformed;
  }
  return onCurrentDocument(editor, frame, "PAD", Touches::text, [&](Document& document) {
    if (document.lineCount() == 0) return result::ok;
    if (document.columnBlock()) {
      // The block's text in each line, padded (or right-aligned) within its own columns.
      changeBlockColumns(document, [&](std::string_view part) -> std::optional<std::string> {
        std::string_view kept = text::trim(part);
        // A part holding only blanks leaves its line untouched, whereas the whole-line path below
        // also pads blank lines.
        if (kept.empty()) return std::nullopt;
        // Left-aligned text keeps its indent within the block; right-aligned text drops it. For
        // the part "  ab  " and width 6, the plain form gives "  ab  " and RIGHT gives "    ab". A
        // width larger than the block pushes the text after it to the right.
        std::string leading = right ? "" : std::string(part.substr(0, part.find_first_not_of(' ')));
        return text::padTo(leading + std::string(kept), width, right);
      });
      return result::ok;
    }
    // A character or line block ends up here too, and its lines are padded whole, not just the
    // marked part.
    Lines range = linesOf(document);
    std::vector<std::string> lines = copyLines(document, range);
    for (std::string& line : lines) line = text::padTo(std::move(line), width, right);
    document.replaceLines(range.first, std::move(lines));
    return result::ok;
  });
}
