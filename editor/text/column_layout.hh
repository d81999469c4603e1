// Column layout of lines: aligning them on a separator and padding them to
// a width. Widths and columns count characters (a tab is one).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "editor/text/search.hh"

namespace text {

// The widest column a command goes to or pads to: one beyond any screen is
// a slip, and typing there would fill the line with that many blanks.
inline constexpr std::size_t kWidestColumn = 100000;

// How ALIGN lines matches up: in the furthest match's column, or in
// `column` (a match already past it stays); with `tight`, the blanks
// between a match and the text before it first become one.
struct AlignOptions {
  std::size_t column = 0;
  bool tight = false;
};

// Blanks go in before the first match of `separator` in each line, so that
// every line's match starts in the same column (as `options` says). Lines
// without a match stay as they are.
std::vector<std::string> alignOn(std::vector<std::string> lines, const Search& separator, AlignOptions options = {});

// `line` made `width` characters wide with blanks: after its text, or with
// `right` before it (its trailing blanks dropped first). A wider line is
// left as it is.
std::string padTo(std::string line, std::size_t width, bool right);

}  // namespace text
