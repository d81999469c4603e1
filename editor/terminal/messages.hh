// The messages the user reads: MessageLine, what the bottom line of the
// screen says, and MessageLog, every message it showed in this session.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class Editor;

// MessageLog: every message the message line showed in this session, in
// order, so that one cut off at the line's end or gone with the next key
// can still be read whole (Ctrl-T shows them in a document).
class MessageLog {
public:
  static constexpr std::string_view kTitle = "Messages of this session, newest last (F3 closes it)";
  // The oldest go first once this many are kept.
  static constexpr std::size_t kLimit = 1000;

  // An empty text, or the same text again at once (a redraw), adds nothing.
  void add(const std::string& text);
  // The document's lines: the title, then each message, one longer than
  // `width` cells going on in lines of its own, indented.
  std::vector<std::string> lines(int width) const;

private:
  std::deque<std::string> messages_;
};

// The message in at most `rows` lines of `width` cells: whole when it fits,
// else its last line cut with a note that Ctrl-T shows it all.
std::vector<std::string> messageRows(const std::string& text, int width, std::size_t rows);

// A message as the user reads it: the recorder's numbered head left out.
std::string inUsersWords(std::string message);
// The messages given after the first `before`, by a command line the user
// did not type (a key ran it, or a prompt or menu entered it): the
// command's name heading them ("LOCATE: ", "BLOCK COPY: ") becomes `by`
// (the key's name) or, with no `by`, goes.
void rewordCommandMessages(Editor& editor, std::size_t before, std::string_view commandLine, std::string_view by = {});
// `message` so reworded; as it was when no such name heads it.
std::string withoutCommandName(const std::string& message, std::string_view commandLine, std::string_view by);

// MessageLine: what the bottom line of the screen says. A message stays
// until the user's next key. A long run's progress reports show there too,
// but they are news only while the run goes on, and only what is not a
// progress report goes to the log that Ctrl-T shows.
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
