#include "editor/commands/line_commands.hh"

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/commands/command_confinement.hh"
#include "editor/commands/command_line.hh"
#include "editor/commands/command_registry.hh"
#include "editor/commands/document_command.hh"
#include "editor/commands/search_commands.hh"
#include "editor/core/document_names.hh"
#include "editor/core/stop_request.hh"
#include "editor/text/column_layout.hh"
#include "editor/text/strings.hh"
#include "editor/text/utf8.hh"
#include "host/instrumentation.hh"

namespace {

enum class Side { left, right };

std::optional<Side> sideOf(const arguments::Parsed& argument) {
  if (!argument) return std::nullopt;
  return argument.has("LEFT") ? Side::left : Side::right;
}

int refuseArgument(Editor& editor, std::string_view what, const arguments::Parsed& argument) {
  if (argument) return result::ok;
  editor.message(std::string(what) + ": takes no argument");
  return result::malformed;
}

// A command without arguments that edits the current document.
template <typename Edit>
int plainEdit(Editor& editor, Frame& frame, std::string_view what, const arguments::Parsed& argument, Edit&& change) {
  if (int refused = refuseArgument(editor, what, argument); refused != result::ok) return refused;
  return onCurrentDocument(editor, frame, what, Touches::text, [&](Document& document) {
    change(document);
    return result::ok;
  });
}

// WORD and DELETEWORD: LEFT or RIGHT picks the document's operation.
int sided(Editor& editor, Frame& frame, std::string_view what, Touches touches, const arguments::Parsed& argument,
          void (Document::*left)(), void (Document::*right)()) {
  auto side = sideOf(argument);
  if (!side) {
    editor.message(std::string(what) + ": expected LEFT or RIGHT");
    return result::malformed;
  }
  return onCurrentDocument(editor, frame, what, touches, [&](Document& document) {
    (document.*(*side == Side::left ? left : right))();
    return result::ok;
  });
}

// JOIN BLOCK [SEPARATOR text]: the separator, a blank when none is named.
// Every line of the block into its first, joined as JOIN joins two; the
// cursor goes to the last join, a line block holds the one line left.
int joinBlock(Editor& editor, Frame& frame, const std::string& separator) {
  return onCurrentDocument(editor, frame, "JOIN BLOCK", Touches::text, [&](Document& document) {
    if (!document.hasBlock()) {
      editor.message("JOIN BLOCK: no block is marked");
      return result::gone;
    }
    const std::size_t first = document.blockFirst();
    const std::size_t last = std::min(document.blockLast(), document.lineCount());
    if (first >= last) {
      editor.message("JOIN BLOCK: the block is one line; nothing to join");
      return result::ok;
    }
    const auto& lines = document.lines();
    std::string joined(lines[first - 1]);
    std::size_t lastJoin = 0;
    for (std::size_t line = first + 1; line <= last; ++line)
      lastJoin = text::appendJoined(joined, lines[line - 1], separator);
    const std::size_t column = utf8::length(std::string_view(joined).substr(0, lastJoin)) + 1;
    const bool lineBlock = !document.characterBlock() && !document.columnBlock();
    document.replaceRange(first, last - first + 1, {std::move(joined)});
    document.unmarkBlock();
    document.moveTo(first, column);
    if (lineBlock) document.markBlock();
    editor.message("JOIN BLOCK: " + std::to_string(last - first + 1) + " lines joined");
    return result::ok;
  });
}

// The lines MOVE takes along: the block's when the cursor is on one of them, else the current line.
struct Moving {
  std::size_t first = 0;
  std::size_t last = 0;
};

Moving movingLines(const Document& document) {
  std::size_t line = document.line();
  if (document.hasBlock() && line >= document.blockFirst() && line <= document.blockLast())
    return {document.blockFirst(), std::min(document.blockLast(), document.lineCount())};
  return {line, line};
}

}  // namespace

int wordCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  return sided(editor, frame, "WORD", Touches::cursor, argument, &Document::wordLeft, &Document::wordRight);
}

int deleteWordCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  return sided(editor, frame, "DELETEWORD", Touches::text, argument, &Document::deleteWordLeft,
               &Document::deleteWordRight);
}

int deleteLineCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  return plainEdit(editor, frame, "DELETELINE", argument, [](Document& document) { document.deleteLine(); });
}

int duplicateCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  return plainEdit(editor, frame, "DUPLICATE", argument, [](Document& document) { document.duplicateLine(); });
}

int joinCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  if (!argument) {
    editor.message("JOIN: expected nothing, or BLOCK [SEPARATOR /text/] (a word, TAB, BLANK, or // for none)");
    return result::malformed;
  }
  if (argument.form() == 0)
    return onCurrentDocument(editor, frame, "JOIN", Touches::text, [](Document& document) {
      document.joinLines();
      return result::ok;
    });
  return joinBlock(editor, frame, argument.has("SEPARATOR") ? std::string(argument.word("/text/|word")) : " ");
}

int moveCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  const bool up = argument.has("UP");
  const long long count = argument.number("n", 1);
  if (!argument) {
    editor.message("MOVE: expected UP or DOWN, and how many lines (1 or more) to move by");
    return result::malformed;
  }
  return onCurrentDocument(editor, frame, "MOVE", Touches::text, [&](Document& document) {
    if (document.lineCount() == 0) {
      editor.message("MOVE: the document has no line to move");
      return result::gone;
    }
    const Moving moving = movingLines(document);
    const std::size_t room = up ? moving.first - 1 : document.lineCount() - moving.last;
    if (room == 0) {
      // As the cursor keys at the first or last line: nothing moves, and REPEAT * ends there.
      editor.journal().noteBlockedMove();
      editor.message(up ? "MOVE: already at the first line" : "MOVE: already at the last line");
      return result::ok;
    }
    const std::size_t by = std::min(room, static_cast<std::size_t>(count));
    const std::size_t size = moving.last - moving.first + 1;
    // The lines that change places: the moved ones and the `by` lines they pass, which go the other way.
    const std::size_t top = up ? moving.first - by : moving.first;
    const std::size_t bottom = up ? moving.last : moving.last + by;
    std::vector<std::uint32_t> order;
    order.reserve(bottom - top + 1);
    const std::size_t ahead = up ? by : size;  // the lines that end up first were these many lines down
    for (std::size_t i = ahead; i <= bottom - top; ++i) order.push_back(static_cast<std::uint32_t>(i));
    for (std::size_t i = 0; i < ahead; ++i) order.push_back(static_cast<std::uint32_t>(i));
    auto lineOf = [&](std::size_t line) {
      if (line < top || line > bottom) return line;
      if (line >= moving.first && line <= moving.last) return up ? line - by : line + by;
      return up ? line + size : line - size;
    };
    const std::size_t line = lineOf(document.line());
    const std::size_t column = document.column();
    document.reorderLines(top, bottom - top + 1, order);
    document.moveBlockEnds(lineOf);
    document.moveTo(line, column);
    return result::ok;
  });
}

int copyCharacterCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  const bool above = argument.has("ABOVE");
  if (!argument) {
    editor.message("COPYCHAR: expected ABOVE or BELOW");
    return result::malformed;
  }
  return onCurrentDocument(editor, frame, "COPYCHAR", Touches::text, [&](Document& document) {
    const std::size_t line = document.line();
    const bool there = above ? line > 1 : line > 0 && line < document.lineCount();
    std::string_view other = there ? document.lines()[above ? line - 2 : line] : std::string_view();
    const std::size_t start = utf8::offsetOf(other, document.column() - 1);
    if (start >= other.size()) {
      // Nothing to copy: REPEAT * COPYCHAR ABOVE copies the rest of the line above and ends there.
      editor.message(std::string("COPYCHAR: no character ") + (above ? "above" : "below") + " the cursor");
      return result::notFound;
    }
    const std::string character(other.substr(start, utf8::offsetOf(other.substr(start), 1)));
    frame.state().inserting ? document.insertText(character) : document.replaceText(character);
    return result::ok;
  });
}

int gotoCommand(Editor& editor, Frame& frame, std::string_view argument) {
  std::string number(text::trim(argument));
  if (number.empty()) {
    // The prompt's label is the instance's LINEREAD title; it says what is asked for a while.
    Frame::State& state = frame.state();
    std::string title = std::exchange(state.lineReadTitle, "Go to line");
    std::string prompt = std::exchange(state.lineReadPrompt, "");
    auto answer = editor.prompts().readLine(frame, "", 12);
    state.lineReadTitle = std::move(title);
    state.lineReadPrompt = std::move(prompt);
    // Nobody to ask, or the user pressed Escape: the cursor stays.
    if (!answer || !answer->enter) return result::gone;
    number = std::string(text::trim(answer->text.value_or("")));
  }
  // "line:column" goes to a column of that line too.
  std::string_view lineText = number;
  std::optional<long long> column = 1;
  if (std::size_t colon = lineText.find(':'); colon != std::string_view::npos) {
    column = text::parseNumber(lineText.substr(colon + 1), 1, LLONG_MAX);
    lineText = lineText.substr(0, colon);
  }
  auto line = text::parseNumber(lineText, 1, LLONG_MAX);
  if (!line || !column) {
    editor.message("GOTO: expected a line number or line:column, not \"" + number + "\"");
    return result::malformed;
  }
  if (static_cast<unsigned long long>(*column) > text::kWidestColumn) {
    editor.message("GOTO: the column may be at most " + std::to_string(text::kWidestColumn));
    return result::malformed;
  }
  return onCurrentDocument(editor, frame, "GOTO", Touches::cursor, [&](Document& document) {
    auto wanted = static_cast<std::size_t>(*line);
    document.moveTo(wanted, static_cast<std::size_t>(*column));
    // Past the end the cursor stops at the last line; the user is told (the
    // result stays ok: a script going to the end by a large number relies on it).
    if (wanted > document.lineCount())
      editor.message("There is no line " + std::to_string(wanted) + ": " + documentCalled(document) + " has " +
                     std::to_string(document.lineCount()) + (document.lineCount() == 1 ? " line" : " lines") +
                     "; the cursor is on the last");
    return result::ok;
  });
}

std::optional<EachLineEdit> eachLineEdit(Editor& editor, Frame& frame, const Document& document,
                                         std::string_view commandLine) {
  if (document.readOnly() || stop_request::requested() || host::faults().active()) return std::nullopt;
  const CommandLineView parsed = CommandLineView::parse(commandLine);
  char buffer[16];
  auto name = text::upperInto(parsed.name, buffer);
  const CommandRow* row = name ? findCommand(*name) : nullptr;
  if (!row) return std::nullopt;
  const bool bare = text::trim(parsed.argument).empty();
  std::optional<EachLineEdit> edit;
  if (row->name == "DELETELINE" && bare)
    edit = EachLineEdit{EachLineEdit::Kind::erase, {}};
  else if (row->name == "DUPLICATE" && bare)
    edit = EachLineEdit{EachLineEdit::Kind::addCopy, {}};
  else if (row->name == "INSERT")
    edit = EachLineEdit{EachLineEdit::Kind::addText, std::string(parsed.argument)};
  // The rule is judged once for all the lines: these commands' rules do not
  // change from line to line; one that refuses runs line by line, and is
  // refused there as it always was.
  if (!edit || whyConfined(editor, frame, row->rule, parsed.argument)) return std::nullopt;
  return edit;
}

void editEachLine(Document& document, const EachLineEdit& edit, std::span<const std::size_t> lines) {
  if (lines.empty()) return;
  std::vector<std::size_t> indexes(lines.begin(), lines.end());
  for (std::size_t& index : indexes) --index;
  // Each run starts at column 1 of its line: the history's step starts
  // where the first one would.
  document.moveTo(lines.front(), 1);
  const std::size_t others = lines.size() - 1;
  if (edit.kind == EachLineEdit::Kind::erase) {
    document.eraseEachLine(indexes);
    // DELETELINE leaves the cursor in column 1 of the line after the last erased.
    if (document.lineCount() > 0) document.moveTo(std::min(lines.back() - others, document.lineCount()), 1);
    return;
  }
  const bool copy = edit.kind == EachLineEdit::Kind::addCopy;
  document.addAfterEachLine(indexes, copy ? std::nullopt : std::optional<std::string_view>(edit.text));
  // The cursor goes to the last line added: column 1 for a copy, after the text for INSERT.
  document.moveTo(lines.back() + others + 1, copy ? 1 : utf8::length(edit.text) + 1);
}
