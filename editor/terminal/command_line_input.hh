// CommandLineInput: the command line at the bottom of the screen (Escape
// goes there and back): its line, Enter running it as an entered command
// line, Up and Down walking the history, Tab completing the word being typed
// as the commands' forms allow there (a command's name, a keyword, a
// parameter's, a file's or a macro's name).
//
// First its history, CommandHistory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/terminal/completion.hh"
#include "editor/terminal/key_input.hh"
#include "editor/terminal/line_editor.hh"

// CommandHistory: the command lines the user ran, newest last, walked with
// Up and Down in the command line and kept across runs in a file (under
// $XDG_STATE_HOME/tarq, else ~/.local/state/tarq).
class CommandHistory {
public:
  static constexpr std::size_t kMaxLines = 1000;

  // No file: the history lives as long as the editor runs.
  explicit CommandHistory(std::optional<std::filesystem::path> file = std::nullopt);
  // The file the user's history goes to; nullopt when neither variable is set.
  static std::optional<std::filesystem::path> defaultFile();

  const std::vector<std::string>& lines() const { return lines_; }
  // Adds a line that was run (not a blank one, nor the same as the last),
  // writes the file and starts walking from the newest again. False and
  // `error` when the file could not be written; the line is kept all the same.
  bool add(const std::string& line, std::string& error);

  // Up: the line before the one shown (`draft` is what the user was typing,
  // given back when Down walks past the newest). Nullopt at either end.
  std::optional<std::string> older(const std::string& draft);
  std::optional<std::string> newer();

private:
  std::optional<std::filesystem::path> file_;
  std::vector<std::string> lines_;
  std::size_t at_ = 0;  // lines_.size(): not walking
  std::string draft_;
};

class Editor;
class Frame;
class MessageLine;

class CommandLineInput {
public:
  // `macroNames` lists the macros Tab completes.
  CommandLineInput(Editor& editor, MessageLine& message, NameList macroNames)
      : editor_(editor), message_(message), macroNames_(std::move(macroNames)) {}

  const LineEditor& line() const { return line_; }
  // A key typed while the command line is shown.
  void handleKey(Frame& frame, const Input& input);
  // A terminal key that edits the line (Ctrl-U); false for the others.
  bool applyAction(const Input& input) { return line_.apply(input); }

private:
  Editor& editor_;
  MessageLine& message_;
  LineEditor line_;
  NameList macroNames_;
  CommandHistory history_{CommandHistory::defaultFile()};
  TabPresses tab_;
};
