// LinePrompt: a question answered by a line the user types, on the bottom
// row of the screen (the find, replace and go-to prompts, the menus'
// questions, and the editor's own line reads). Enter gives the line,
// Escape gives up; the rest of the screen stays drawn above it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "editor/core/prompts.hh"
#include "editor/terminal/completion.hh"
#include "editor/terminal/line_editor.hh"

class Editor;
class Frame;
class MessageLine;
class ScreenPainter;
class TerminalInput;

enum class Completing { nothing, macroName, macroFile };

class LinePrompt {
public:
  LinePrompt(Editor& editor, TerminalInput& input, ScreenPainter& painter, MessageLine& message, NameList macroNames)
      : editor_(editor), input_(input), painter_(painter), message_(message), macroNames_(std::move(macroNames)) {}

  // The editor's line read for `asking`, labelled with its title and prompt;
  // Ctrl-C is a key while it waits, even inside a run.
  std::optional<LineReadAnswer> readLine(Frame& asking, std::string_view initial, std::size_t limit);
  // The answer's text, or nullopt for Escape.
  std::optional<std::string> ask(const std::string& label, std::string_view initial = {},
                                 std::size_t limit = LineEditor::kNoLimit, Completing completing = Completing::nothing);
  // The line typed after the label, and whether Enter (not Escape) ended it.
  // With `pattern`, Ctrl-R switches it between a text and a pattern, and
  // the label says which.
  LineReadAnswer prompt(const std::string& label, std::string_view initial, std::size_t limit, bool* pattern = nullptr,
                        Completing completing = Completing::nothing);

private:
  std::optional<Completion> complete(Completing completing, std::string_view typed) const;

  Editor& editor_;
  TerminalInput& input_;
  ScreenPainter& painter_;
  MessageLine& message_;
  NameList macroNames_;
};
