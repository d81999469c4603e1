#include "editor/terminal/message_log.hh"

#include <algorithm>

#include "editor/terminal/display_line.hh"

void MessageLog::add(const std::string& text) {
  // Only the newest message is compared, so A, B, A is kept as three messages.
  if (text.empty() || (!messages_.empty() && messages_.back() == text)) return;
  messages_.push_back(text);
  if (messages_.size() > kLimit) messages_.pop_front();
}

namespace {

constexpr std::string_view kGoesOn = "  ";

// Breaks at the last blank that fits, or inside a word longer than a line;
// the lines after the first start with `indent` blanks.
std::vector<std::string> wrapped(const std::string& text, int width, std::size_t indent) {
  std::vector<std::string> lines;
  std::vector<DisplayPiece> line;
  int cells = 0;
  auto flush = [&](std::size_t end) {
    std::string done;
    for (std::size_t i = 0; i < end; ++i) done += line[i].text;
    lines.push_back(std::move(done));
  };
  for (DisplayPiece& piece : displayPieces(text)) {
    // An empty row takes a piece of whatever width, so no blank row is pushed ahead of it.
    if (cells + piece.width > width && !line.empty()) {
      std::size_t blank = line.size();
      // The search for a blank stops at the indent of a continuation row, whose own blanks are no
      // place to break.
      std::size_t start = lines.empty() ? 0 : indent;
      while (blank > start && line[blank - 1].text != " ") --blank;
      // `blank` is one past the blank found, and there must be text before it. With width 10 and
      // indent 2, "one two three" overflows at the r: "one two" is flushed and "th" moves on to
      // begin "  three". If the overflowing piece is itself a blank, the row already ends with a
      // whole word and is flushed entire.
      bool atBlank = blank > start + 1 && piece.text != " ";
      std::vector<DisplayPiece> rest;
      if (atBlank) rest.assign(line.begin() + static_cast<std::ptrdiff_t>(blank), line.end());
      flush(atBlank ? blank - 1 : line.size());
      line.assign(indent, DisplayPiece{" ", 1, false});
      line.insert(line.end(), rest.begin(), rest.end());
      cells = 0;
      for (const DisplayPiece& kept : line) cells += kept.width;
      // The blank at the break is dropped, or the next row would start one cell further in.
      if (piece.text == " ") continue;
    }
    cells += piece.width;
    line.push_back(std::move(piece));
  }
  flush(line.size());
  return lines;
}

}  // namespace

std::vector<std::string> MessageLog::lines(int width) const {
  std::vector<std::string> lines = {std::string(kTitle)};
  if (messages_.empty()) lines.emplace_back("(no message yet)");
  // Leaves at least one cell for text after the indent.
  width = std::max(width, static_cast<int>(kGoesOn.size()) + 1);
  for (const std::string& message : messages_) {
    auto rows = wrapped(message, width, kGoesOn.size());
    lines.insert(lines.end(), rows.begin(), rows.end());
  }
  return lines;
}

std::vector<std::string> messageRows(const std::string& text, int width, std::size_t rows) {
  constexpr std::string_view kMore = " ... (Ctrl-T: all of it)";
  std::vector<std::string> lines = wrapped(text, std::max(width, 1), 0);
  // A message on two rows breaks after its sentence (a question's choices
  // stay together), else before a remark in brackets, where both rows fit.
  if (lines.size() == 2 && rows >= 2) {
    auto fits = [&](const std::string& row) { return wrapped(row, width, 0).size() == 1; };
    for (std::string_view marks : {std::string_view(".?"), std::string_view("(")}) {
      for (std::size_t end = text.size(); end > 1;) {
        std::size_t mark = text.find_last_of(marks, end - 1);
        if (mark == std::string::npos || mark == 0) break;
        end = mark;
        bool before = marks == "(";  // the break goes before a bracket, after a stop
        std::size_t blank = before ? mark - 1 : mark + 1;
        if (blank >= text.size() || text[blank] != ' ') continue;
        std::string first = text.substr(0, before ? blank : mark + 1);
        std::string second = text.substr(blank + 1);
        if (fits(first) && fits(second)) return {first, second};
      }
    }
  }
  if (lines.size() <= std::max<std::size_t>(rows, 1)) return lines;
  lines.resize(std::max<std::size_t>(rows, 1));
  // The last row shown makes room for the note.
  std::string& last = lines.back();
  int room = width - static_cast<int>(kMore.size());
  std::string cut;
  std::size_t lastBlank = std::string::npos;
  int cells = 0;
  bool whole = true;
  for (const DisplayPiece& piece : displayPieces(last)) {
    if (cells + piece.width > room) {
      whole = false;
      if (piece.text == " ") lastBlank = cut.size();  // the word before it ends right at the edge
      break;
    }
    if (piece.text == " ") lastBlank = cut.size();
    cut += piece.text;
    cells += piece.width;
  }
  // Between words, unless one word fills the row.
  if (!whole && lastBlank != std::string::npos && lastBlank > 0) cut.resize(lastBlank);
  last = cut + std::string(kMore);
  return lines;
}
