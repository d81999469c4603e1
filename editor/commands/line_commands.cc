#include "editor/core/document_names.hh"
#include "editor/commands/line_commands.hh"

#include <climits>

#include <optional>
#include <utility>

#include "editor/commands/document_command.hh"
#include "editor/text/column_layout.hh"
#include "editor/text/strings.hh"

namespace {

enum class Side { left, right };

std::optional<Side> sideOf(std::string_view argument) {
  std::string_view word = text::trim(argument);
  if (text::equalIgnoreCase(word, "LEFT")) return Side::left;
  if (text::equalIgnoreCase(word, "RIGHT")) return Side::right;
  return std::nullopt;
}

int refuseArgument(Editor& editor, std::string_view what, std::string_view argument) {
  if (text::trim(argument).empty()) return result::ok;
  editor.message(std::string(what) + ": takes no argument");
  return result::malformed;
}

// A command without arguments that edits the current document.
template <typename Edit>
int plainEdit(Editor& editor, Frame& frame, std::string_view what, std::string_view argument, Edit&& change) {
  if (int refused = refuseArgument(editor, what, argument); refused != result::ok) return refused;
  return onCurrentDocument(editor, frame, what, Touches::text, [&](Document& document) {
    change(document);
    return result::ok;
  });
}

// WORD and DELETEWORD: LEFT or RIGHT picks the document's operation.
int sided(Editor& editor, Frame& frame, std::string_view what, Touches touches, std::string_view argument,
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

}  // namespace

int wordCommand(Editor& editor, Frame& frame, std::string_view argument) {
  return sided(editor, frame, "WORD", Touches::cursor, argument, &Document::wordLeft, &Document::wordRight);
}

int deleteWordCommand(Editor& editor, Frame& frame, std::string_view argument) {
  return sided(editor, frame, "DELETEWORD", Touches::text, argument, &Document::deleteWordLeft,
               &Document::deleteWordRight);
}

int deleteLineCommand(Editor& editor, Frame& frame, std::string_view argument) {
  return plainEdit(editor, frame, "DELETELINE", argument, [](Document& document) { document.deleteLine(); });
}

int duplicateCommand(Editor& editor, Frame& frame, std::string_view argument) {
  return plainEdit(editor, frame, "DUPLICATE", argument, [](Document& document) { document.duplicateLine(); });
}

int joinCommand(Editor& editor, Frame& frame, std::string_view argument) {
  return plainEdit(editor, frame, "JOIN", argument, [](Document& document) { document.joinLines(); });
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
