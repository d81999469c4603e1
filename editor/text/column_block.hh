// The line edits of a column (rectangular) block: the characters of
// columns [left, right] (1-based, inclusive) of a line, taken out, put in,
// or filled. A line shorter than the columns counts as padded with blanks,
// so every line of a rectangle gives a piece of the same width.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace columns {

// The characters of the columns, blanks where the line is short.
std::string piece(std::string_view line, std::size_t left, std::size_t right);
// The line without them (nothing changes where it ends before `left`).
std::string without(std::string_view line, std::size_t left, std::size_t right);
// `text` put in before column `at`, the line padded with blanks up to it.
std::string insertAt(std::string_view line, std::size_t at, std::string_view text);
// Each character of the columns made `fill` (one character), blanks added where the line is short.
std::string filled(std::string_view line, std::size_t left, std::size_t right, std::string_view fill);

}  // namespace columns
