/*
 * Cuts, removes, inserts and overwrites a range of character columns in a single line, giving back
 * a new string. Columns become byte offsets by the number of characters before them, so column c
 * starts after c - 1 characters. All but without() first pad a short line, so that the offsets
 * fall inside it.
 */
#include "editor/text/column_block.hh"

#include "editor/text/utf8.hh"

namespace {

// The line padded with blanks to at least `length` characters.
std::string padded(std::string_view line, std::size_t length) {
  std::string text(line);
  std::size_t have = utf8::length(text);
  if (have < length) text.append(length - have, ' ');
  return text;
}

}  // namespace

namespace columns {

std::string piece(std::string_view line, std::size_t left, std::size_t right) {
  std::string text = padded(line, right);
  // Columns 3 to 5 start after 2 characters and end after 5, a piece 3 wide.
  std::size_t from = utf8::offsetOf(text, left - 1);
  return text.substr(from, utf8::offsetOf(text, right) - from);
}

std::string without(std::string_view line, std::size_t left, std::size_t right) {
  std::size_t from = utf8::offsetOf(line, left - 1);
  std::size_t to = utf8::offsetOf(line, right);
  return std::string(line.substr(0, from)) + std::string(line.substr(to));
}

std::string insertAt(std::string_view line, std::size_t at, std::string_view text) {
  std::string result = padded(line, at - 1);
  result.insert(utf8::offsetOf(result, at - 1), text);
  return result;
}

std::string filled(std::string_view line, std::size_t left, std::size_t right, std::string_view fill) {
  std::string text = padded(line, right);
  std::size_t from = utf8::offsetOf(text, left - 1);
  std::size_t to = utf8::offsetOf(text, right);
  std::string run;
  // One copy of `fill` per column, whatever its length in bytes, keeps the text behind the block
  // in its columns.
  for (std::size_t i = left; i <= right; ++i) run += fill;
  return text.substr(0, from) + run + text.substr(to);
}

}  // namespace columns
