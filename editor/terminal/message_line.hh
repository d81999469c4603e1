// MessageLine: what the bottom line of the screen says. A message stays
// until the user's next key. A long run's progress reports show there too,
// but they are news only while the run goes on, and only what is not a
// progress report goes to the log that Ctrl-T shows.
#pragma once

#include <string>
#include <string_view>

#include "editor/terminal/message_log.hh"

class Editor;

// A message as the user reads it: the recorder's numbered head left out.
std::string inUsersWords(std::string message);
// The messages given after the first `before`, by a command line the user
// did not type (a key ran it, or a prompt or menu entered it): the
// command's name heading them ("LOCATE: ", "BLOCK COPY: ") becomes `by`
// (the key's name) or, with no `by`, goes.
void rewordCommandMessages(Editor& editor, std::size_t before, std::string_view commandLine, std::string_view by = {});
// `message` so reworded; as it was when no such name heads it.
std::string withoutCommandName(const std::string& message, std::string_view commandLine, std::string_view by);

class MessageLine {
public:
  const std::string& text() const { return text_; }
  bool empty() const { return text_.empty(); }
  void show(std::string text) { text_ = std::move(text); }
  void clear() { text_.clear(); }
  // The editor's messages since the last look: the newest is shown.
  void collect(Editor& editor);

  void showProgress(const std::string& text);
  bool isProgress() const { return text_ == progress_; }
  // The run is over: its last progress report is no news any more.
  void endRun();

  // The line is being drawn: what it shows goes to the log.
  void noteShown();
  const MessageLog& log() const { return log_; }

private:
  std::string text_;
  std::string progress_;  // the last progress report of the run going on
  MessageLog log_;
};
