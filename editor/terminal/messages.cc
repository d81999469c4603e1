// MessageLog and MessageLine (editor/terminal/messages.hh).
#include "editor/terminal/messages.hh"

#include <algorithm>
#include <cctype>
#include <vector>

#include "editor/core/editor.hh"
#include "editor/terminal/display_line.hh"
#include "editor/text/strings.hh"

void MessageLog::add(const std::string& text) {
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
    if (cells + piece.width > width && !line.empty()) {
      std::size_t blank = line.size();
      std::size_t start = lines.empty() ? 0 : indent;
      while (blank > start && line[blank - 1].text != " ") --blank;
      bool atBlank = blank > start + 1 && piece.text != " ";
      std::vector<DisplayPiece> rest;
      if (atBlank) rest.assign(line.begin() + static_cast<std::ptrdiff_t>(blank), line.end());
      flush(atBlank ? blank - 1 : line.size());
      line.assign(indent, DisplayPiece{" ", 1, false});
      line.insert(line.end(), rest.begin(), rest.end());
      cells = 0;
      for (const DisplayPiece& kept : line) cells += kept.width;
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

void MessageLine::collect(Editor& editor) {
  for (std::string& text : editor.takeMessages()) text_ = inUsersWords(std::move(text));
}

// The recorder heads its failure messages with its prefix and the result
// code, "(REC -8) ", which a script may read in a transcript; the user
// reads only the words after it.
std::string inUsersWords(std::string message) {
  if (message.empty() || message[0] != '(') return message;
  std::size_t at = 1;
  auto is = [&](auto test) { return at < message.size() && test(static_cast<unsigned char>(message[at])); };
  while (is([](unsigned char c) { return std::isalpha(c) || c == ' '; })) ++at;
  if (is([](unsigned char c) { return c == '-'; })) ++at;
  std::size_t digits = at;
  while (is([](unsigned char c) { return std::isdigit(c) != 0; })) ++at;
  if (at == digits || message.compare(at, 2, ") ") != 0 || at + 2 >= message.size()) return message;
  return message.substr(at + 2);
}

void MessageLine::showProgress(const std::string& text) { text_ = progress_ = text; }

void MessageLine::endRun() {
  if (!progress_.empty() && text_ == progress_) text_.clear();
  progress_.clear();
}

// Progress reports come many a second; only the rest is kept.
void MessageLine::noteShown() {
  if (text_ != progress_) log_.add(text_);
}

std::string withoutCommandName(const std::string& message, std::string_view commandLine, std::string_view by) {
  // The command's name, or its name and first word ("BLOCK COPY"), the longest that heads the message.
  std::vector<std::string_view> words = text::words(commandLine);
  for (std::size_t count = std::min<std::size_t>(words.size(), 2); count >= 1; --count) {
    std::string head;
    for (std::size_t i = 0; i < count; ++i) {
      if (i) head += ' ';
      head += words[i];
    }
    head += ": ";
    if (message.size() > head.size() && text::equalIgnoreCase(std::string_view(message).substr(0, head.size()), head))
      return by.empty() ? message.substr(head.size()) : std::string(by) + ": " + message.substr(head.size());
  }
  return message;
}

void rewordCommandMessages(Editor& editor, std::size_t before, std::string_view commandLine, std::string_view by) {
  std::vector<std::string> newest;
  while (auto message = editor.takeNewestMessageAfter(before)) newest.push_back(std::move(*message));
  for (auto it = newest.rbegin(); it != newest.rend(); ++it) editor.message(withoutCommandName(*it, commandLine, by));
}
