/*
 * Routes each key typed in the command line: Enter records and runs the line, Up and Down replace
 * it from the history, Tab completes it, Escape is passed to the editor, and the rest edit it. The
 * history methods come first and share one index, which handleKey moves through older and newer.
 */
#include "editor/terminal/command_line_input.hh"

#include <curses.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "editor/core/editor.hh"
#include "editor/files/file_store.hh"
#include "editor/files/user_folders.hh"
#include "editor/terminal/messages.hh"
#include "editor/terminal/terminal_help.hh"
#include "editor/text/strings.hh"

namespace fs = std::filesystem;

CommandHistory::CommandHistory(std::optional<fs::path> file) : file_(std::move(file)) {
  if (file_) {
    std::ifstream in(*file_);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines_.push_back(line);
    // The newest lines are at the end, so the surplus goes from the front: of 1200 lines read, the
    // first 200 are dropped.
    if (lines_.size() > kMaxLines) lines_.erase(lines_.begin(), lines_.end() - kMaxLines);
  }
  at_ = lines_.size();
}

std::optional<fs::path> CommandHistory::defaultFile() {
  if (auto state = user_folders::state()) return *state / "history";
  return std::nullopt;
}

bool CommandHistory::add(const std::string& line, std::string& error) {
  // Done before the checks below, so a line that is not kept, blank or repeated, ends the walk
  // too.
  at_ = lines_.size();
  draft_.clear();
  if (text::trim(line).empty() || line.find('\n') != std::string::npos) return true;
  if (!lines_.empty() && lines_.back() == line) return true;
  lines_.push_back(line);
  if (lines_.size() > kMaxLines) lines_.erase(lines_.begin());
  // The list has changed length since the index was set, so it is set to the end again.
  at_ = lines_.size();
  if (!file_) return true;
  // Saved as documents are (a fresh temporary file renamed over it), so a
  // failed write leaves the old history and no planted name is written through.
  std::error_code code;
  fs::create_directories(file_->parent_path(), code);
  std::string text;
  for (const std::string& kept : lines_) text += kept + '\n';
  std::string why;
  if (FileStore(file_->string()).write(text, true, why) != FileStore::Write::ok) {
    error = "the command history cannot be written to " + file_->string();
    return false;
  }
  return true;
}

std::optional<std::string> CommandHistory::older(const std::string& draft) {
  if (at_ == 0) return std::nullopt;
  // Saved only when a walk starts: changes made to a recalled line are not kept when the walk
  // moves on.
  if (at_ == lines_.size()) draft_ = draft;
  return lines_[--at_];
}

std::optional<std::string> CommandHistory::newer() {
  if (at_ >= lines_.size()) return std::nullopt;
  ++at_;
  return at_ == lines_.size() ? draft_ : lines_[at_];
}

void CommandLineInput::handleKey(Frame& current, const Input& input) {
  // Two Tabs count as a row only with no other key between them, so this comes before the key is
  // acted on.
  if (!input.isKey(keycode::tab)) tab_.other();
  if (input.isEnter()) {
    std::string line = line_.text();
    // The text is copied out first, since the command runs from the copy while the line is already
    // empty.
    line_.clear();
    std::string error;
    // A history that cannot be saved is only reported; the command still runs.
    if (!history_.add(line, error)) message_.show(error);
    editor_.enterCommand(current, line);
  } else if (input.isKey(keycode::up) || input.isKey(keycode::down)) {
    auto shown = input.isKey(keycode::up) ? history_.older(line_.text()) : history_.newer();
    // At either end of the walk there is no value, and the line stays as it is.
    if (shown) line_.setText(*shown);
  } else if (input.isKey(keycode::tab)) {
    // The commands are asked what may follow the text before the last word, so completion itself
    // knows no command forms.
    auto expected = [this](std::string_view head) { return editor_.commands().expectedWords(head); };
    auto completion = completeCommandLine(line_.text(), expected, macroNames_);
    tab_.press(line_, completion, static_cast<std::size_t>(COLS));
    if (!tab_.shown().empty()) message_.show(tab_.shown());
    return;
  } else if (input.isKey(keycode::escape)) {
    // Escape is the togglecommand key: it goes to the editor, which switches back.
    editor_.pressKey(current, input.key, input.text);
  } else if (!line_.apply(input)) {
    message_.show(terminalKeyName(input.key) + " does nothing in the command line; Escape goes back to the text");
  }
}
