#include "editor/commands/number_command.hh"

#include <string>

#include "editor/commands/column_commands.hh"
#include "editor/commands/document_command.hh"
#include "editor/text/number_step.hh"
#include "editor/text/strings.hh"

int numberCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  auto by = argument ? std::optional<long long>(argument.number("+n|-n", 1)) : std::nullopt;
  if (!by) {
    editor.message("NUMBER: expected what to add, such as +1, -1 or 10");
    return result::malformed;
  }
  return onCurrentDocument(editor, frame, "NUMBER", Touches::text, [&](Document& document) {
    text::StepProblem problem{};
    if (document.columnBlock()) {
      // The number in the block's columns of each line; a line without one stays.
      bool tooLarge = false;
      std::size_t stepped = changeBlockColumns(document, [&](std::string_view part) -> std::optional<std::string> {
        text::StepProblem lineProblem{};
        auto number = text::stepNumber(part, 1, *by, lineProblem);
        if (!number && lineProblem == text::StepProblem::outOfRange) tooLarge = true;
        if (!number) return std::nullopt;
        // A number that grows takes a blank beside it in the block (after
        // it, else before it), so the columns after the block stay.
        std::string& grown = number->line;
        while (grown.size() > part.size() && (grown.back() == ' ' || grown.front() == ' '))
          grown.erase(grown.back() == ' ' ? grown.size() - 1 : 0, 1);
        return grown;
      });
      if (stepped == 0) {
        editor.message(tooLarge ? "NUMBER: the number or the result is too large"
                                : "NUMBER: no number in the block's columns");
        return result::notFound;
      }
      return result::ok;
    }
    auto stepped =
        document.lineCount() ? text::stepNumber(document.content(), document.column(), *by, problem) : std::nullopt;
    if (!stepped) {
      editor.message(problem == text::StepProblem::outOfRange
                         ? "NUMBER: the number or the result is too large"
                         : "NUMBER: no number at or after the cursor on this line");
      return result::notFound;
    }
    document.setText(stepped->line);
    document.moveTo(document.line(), stepped->lastColumn);
    return result::ok;
  });
}
