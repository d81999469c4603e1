/*
 * Puts blanks into lines so that they line up, either at a separator or to a fixed width, counting
 * characters where the search gives byte offsets.
 */
#include "editor/text/column_layout.hh"

#include <algorithm>
#include <optional>

#include "editor/text/utf8.hh"

namespace text {

std::vector<std::string> alignOn(std::vector<std::string> lines, const Search& separator) {
  std::vector<std::optional<LineMatch>> found;
  found.reserve(lines.size());
  std::size_t widest = 0;
  for (const std::string& line : lines) {
    found.push_back(separator.firstIn(line));
    if (found.back()) widest = std::max(widest, utf8::length(std::string_view(line).substr(0, found.back()->offset)));
  }
  // A second pass, since the furthest match is known only after all lines are searched. For "a=1"
  // and "long=2" split at "=", `widest` is 4 and the first line gets 3 blanks.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!found[i]) continue;
    std::size_t before = utf8::length(std::string_view(lines[i]).substr(0, found[i]->offset));
    lines[i].insert(found[i]->offset, widest - before, ' ');
  }
  return lines;
}

std::string padTo(std::string line, std::size_t width, bool right) {
  // For a line of blanks alone the search gives npos, and npos + 1 is 0, so the whole line is
  // erased and then padded afresh.
  if (right) line.erase(line.find_last_not_of(' ') + 1);
  std::size_t length = utf8::length(line);
  if (length >= width) return line;
  if (right) return std::string(width - length, ' ') + line;
  return line + std::string(width - length, ' ');
}

}  // namespace text
