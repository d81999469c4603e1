#include "editor/terminal/message_log.hh"

#include "editor/terminal/display_line.hh"

#include <algorithm>

void MessageLog::add(const std::string& text) {
  if (text.empty() || (!messages_.empty() && messages_.back() == text)) return;
  messages_.push_back(text);
  if (messages_.size() > kLimit) messages_.pop_front();
}

namespace {

constexpr std::string_view kGoesOn = "  ";

// Breaks at the last blank that fits, or inside a word longer than a line.
void addWrapped(std::vector<std::string>& lines, const std::string& text, int width) {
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
      while (blank > kGoesOn.size() && line[blank - 1].text != " ") --blank;
      bool atBlank = blank > kGoesOn.size() && piece.text != " ";
      std::vector<DisplayPiece> rest;
      if (atBlank) rest.assign(line.begin() + static_cast<std::ptrdiff_t>(blank), line.end());
      flush(atBlank ? blank - 1 : line.size());
      line.assign(kGoesOn.size(), DisplayPiece{" ", 1, false});
      line.insert(line.end(), rest.begin(), rest.end());
      cells = 0;
      for (const DisplayPiece& kept : line) cells += kept.width;
      if (piece.text == " ") continue;
    }
    cells += piece.width;
    line.push_back(std::move(piece));
  }
  flush(line.size());
}

}  // namespace

std::vector<std::string> MessageLog::lines(int width) const {
  std::vector<std::string> lines = {std::string(kTitle)};
  if (messages_.empty()) lines.emplace_back("(no message yet)");
  width = std::max(width, static_cast<int>(kGoesOn.size()) + 1);
  for (const std::string& message : messages_) addWrapped(lines, message, width);
  return lines;
}

std::string fittedMessage(const std::string& text, int width) {
  constexpr std::string_view kMore = " ... (Ctrl-T: all of it)";
  auto pieces = displayPieces(text);
  int cells = 0;
  for (const DisplayPiece& piece : pieces) cells += piece.width;
  if (cells <= width) return text;
  int room = width - static_cast<int>(kMore.size());
  std::string fitted;
  cells = 0;
  for (const DisplayPiece& piece : pieces) {
    if (cells + piece.width > room) break;
    fitted += piece.text;
    cells += piece.width;
  }
  return fitted + std::string(kMore);
}
