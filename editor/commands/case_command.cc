/*
 * Changes letter case in the current document in two stages: the argument is parsed into a request
 * first, so a malformed one is refused before any document is looked up, and the request then runs
 * on a word, a line or the block's lines. The word and block paths cut the line at byte offsets
 * worked out from 1-based character columns and map only the middle part. New text is built
 * completely before the document is given it.
 */
#include "editor/commands/case_command.hh"

#include <optional>
#include <string>
#include <vector>

#include "editor/commands/document_command.hh"
#include "editor/text/case_mapping.hh"
#include "editor/text/strings.hh"
#include "editor/text/utf8.hh"
#include "editor/text/word_boundaries.hh"

namespace {

using text::Case;

enum class Where { automatic, word, block, line };

struct CaseRequest {
  Case to = Case::upper;
  Where where = Where::automatic;
};

std::optional<CaseRequest> parseCase(const arguments::Parsed& argument) {
  if (!argument) return std::nullopt;
  CaseRequest request;
  // UPPER is never tested by name: it is what remains when neither LOWER nor TITLE was given.
  request.to = argument.has("LOWER") ? Case::lower : argument.has("TITLE") ? Case::title : Case::upper;
  if (argument.has("WORD"))
    request.where = Where::word;
  else if (argument.has("BLOCK"))
    request.where = Where::block;
  else if (argument.has("LINE"))
    request.where = Where::line;
  return request;
}

// The bytes [from, to) of `line` mapped, the rest as it is.
std::string mapPart(std::string_view line, std::size_t from, std::size_t to, Case mapping) {
  return std::string(line.substr(0, from)) + text::mapCase(line.substr(from, to - from), mapping) +
         std::string(line.substr(to));
}

int onWord(Editor& editor, Document& document, Case mapping) {
  std::string line = document.content();
  words::Span word = words::wordAt(line, document.column());
  if (word.first == word.end) {
    editor.message("CASE: no word at or after the cursor on this line");
    return result::notFound;
  }
  // Columns count characters from 1 and the span's end is exclusive, so a span of 4 to 7 maps the
  // three characters after the first 3.
  std::size_t from = utf8::offsetOf(line, word.first - 1);
  std::size_t to = utf8::offsetOf(line, word.end - 1);
  document.setText(mapPart(line, from, to, mapping));
  // The content is read again because mapping can change the line's length in bytes; the search
  // starts from the word's own column, not the cursor's.
  document.moveTo(document.line(), words::nextStart(document.content(), word.first));
  return result::ok;
}

// Whole lines [first, last], or of a character or column block the part it covers.
int onLines(Document& document, std::size_t first, std::size_t last, Case mapping) {
  const auto& lines = document.lines();
  // A block reaching past the last line is cut off there, and one lying wholly beyond it changes
  // nothing yet still answers ok.
  last = std::min(last, lines.size());
  if (first == 0 || first > last) return result::ok;
  std::vector<std::string> mapped;
  mapped.reserve(last - first + 1);
  const bool characters = document.hasBlock() && document.characterBlock();
  for (std::size_t number = first; number <= last; ++number) {
    std::string_view line = lines[number - 1];
    std::size_t from = 0;
    std::size_t to = line.size();
    if (characters && number == document.blockStart().line)
      from = utf8::offsetOf(line, document.blockStart().column - 1);
    // The end column of a character block is excluded: end column 5 maps up to the fourth
    // character. A column block includes its right column, so columns 3 to 5 map three characters.
    if (characters && number == document.blockEnd().line) to = utf8::offsetOf(line, document.blockEnd().column - 1);
    if (document.columnBlock()) {
      from = utf8::offsetOf(line, document.blockLeft() - 1);
      to = utf8::offsetOf(line, document.blockRight());
    }
    // If the end falls before the start, the part becomes empty; otherwise the unsigned `to -
    // from` would wrap around.
    mapped.push_back(mapPart(line, from, std::max(from, to), mapping));
  }
  document.replaceLines(first, std::move(mapped));
  return result::ok;
}

}  // namespace

int caseCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  auto request = parseCase(argument);
  if (!request) {
    editor.message("CASE: expected UPPER, LOWER or TITLE, then WORD, BLOCK or LINE (or nothing)");
    return result::malformed;
  }
  return onCurrentDocument(editor, frame, "CASE", Touches::text, [&](Document& document) {
    Where where = request->where;
    if (where == Where::automatic) where = document.hasBlock() ? Where::block : Where::word;
    if (document.lineCount() == 0) {
      editor.message("CASE: the document is empty");
      return result::notFound;
    }
    switch (where) {
      case Where::block:
        if (!document.hasBlock()) {
          editor.message("CASE: no block is marked");
          return result::gone;
        }
        return onLines(document, document.blockFirst(), document.blockLast(), request->to);
      case Where::line: {
        // The line alone, not the block's part of it.
        std::string line = document.content();
        document.setText(text::mapCase(line, request->to));
        return result::ok;
      }
      case Where::word:
      // Not reached with this value, since automatic was replaced by block or word above.
      case Where::automatic:
        break;
    }
    return onWord(editor, document, request->to);
  });
}
