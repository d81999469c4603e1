// MessageLog: every message the message line showed in this session, in
// order, so that one cut off at the line's end or gone with the next key
// can still be read whole (Ctrl-T shows them in a document).
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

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
