#include "editor/terminal/display_line.hh"

#include <cstdio>
#include <cwchar>

#include "editor/text/tab_stops.hh"
#include "editor/text/utf8.hh"

namespace {

std::string hexByte(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", byte);
  return text;
}

// The code point of a well-formed character, or -1.
long decode(std::string_view character) {
  bool valid = false;
  auto split = utf8::characters(character, &valid);
  if (!valid || split.size() != 1) return -1;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(character[i]); };
  switch (character.size()) {
    case 1: return byte(0);
    case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    default: return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
  }
}

DisplayPiece escapeBytes(std::string_view bytes) {
  DisplayPiece piece{{}, 0, true};
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    piece.text += byte >= 0x20 && byte < 0x7F ? std::string(1, c) : hexByte(byte);
  }
  piece.width = static_cast<int>(piece.text.size());
  return piece;
}

DisplayPiece pieceFor(std::string_view character) {
  long code = decode(character);
  if (code < 0) return escapeBytes(character);
  if (code < 0x20 || code == 0x7F) return {{'^', static_cast<char>(code ^ 0x40)}, 2, true};
  if (code < 0x7F) return {std::string(character), 1, false};
  int width = wcwidth(static_cast<wchar_t>(code));
  if (width < 0) return escapeBytes(character);
  return {std::string(character), width, false};
}

}  // namespace

std::vector<DisplayPiece> displayPieces(std::string_view line) {
  std::vector<DisplayPiece> pieces;
  std::size_t cell = 0;
  for (std::size_t at = 0; at < line.size();) {
    std::size_t size = std::min(utf8::sequenceLength(static_cast<unsigned char>(line[at])), line.size() - at);
    if (line[at] == '\t') {
      // A tab reaches to the next tab stop, drawn as blanks.
      std::size_t blanks = tabs::blanksToNextStop(cell);
      pieces.push_back({std::string(blanks, ' '), static_cast<int>(blanks), false});
    } else {
      pieces.push_back(pieceFor(line.substr(at, size)));
    }
    cell += static_cast<std::size_t>(pieces.back().width);
    at += size;
  }
  return pieces;
}

std::size_t columnAtCell(const std::vector<DisplayPiece>& pieces, int cell) {
  int start = 0;
  for (std::size_t index = 0; index < pieces.size(); ++index) {
    if (cell < start + pieces[index].width) return index + 1;
    start += pieces[index].width;
  }
  return pieces.size() + 1 + static_cast<std::size_t>(std::max(cell - start, 0));
}

int cursorCell(const std::vector<DisplayPiece>& pieces, std::size_t column) {
  if (column == 0) column = 1;
  int cell = 0;
  std::size_t index = 0;
  for (; index + 1 < column && index < pieces.size(); ++index) cell += pieces[index].width;
  return cell + static_cast<int>(column - 1 - index);
}

int scrollFor(int cell, int width) { return width <= 0 || cell < width ? 0 : cell - width + 1; }
