#include "editor/text/column_layout.hh"

#include <algorithm>
#include <optional>

#include "editor/text/utf8.hh"

namespace text {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The blanks and tabs right before byte `at`, after other text, made one blank; where `at` is then.
std::size_t tighten(std::string& line, std::size_t at) {
  std::size_t start = at;
  while (start > 0 && isBlank(line[start - 1])) --start;
  if (start == 0 || start == at) return at;
  // One blank left, the rest erased (a replace by a literal draws GCC 12's false -Wrestrict).
  line[start] = ' ';
  line.erase(start + 1, at - start - 1);
  return start + 1;
}

}  // namespace

std::vector<std::string> alignOn(std::vector<std::string> lines, const Search& separator, AlignOptions options) {
  std::vector<std::optional<std::size_t>> found;  // each line's match: the byte it starts at
  found.reserve(lines.size());
  std::size_t widest = 0;
  for (std::string& line : lines) {
    auto match = separator.firstIn(line);
    found.push_back(match ? std::optional(options.tight ? tighten(line, match->offset) : match->offset) : std::nullopt);
    if (found.back()) widest = std::max(widest, utf8::length(std::string_view(line).substr(0, *found.back())));
  }
  const std::size_t target = options.column ? options.column - 1 : widest;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!found[i]) continue;
    std::size_t before = utf8::length(std::string_view(lines[i]).substr(0, *found[i]));
    if (before < target) lines[i].insert(*found[i], target - before, ' ');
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
