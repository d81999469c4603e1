/*
 * Lays out a line as pieces, each holding what is drawn for one character and its width in cells,
 * and converts between columns, counted from 1, and cells, counted from 0. pieceFor handles
 * everything but tabs, whose width depends on the cell reached and is worked out in the layout
 * loops. The functions for a scrolled line share piecesFrom, which starts at a given column and
 * stops early, so a long line is not laid out whole.
 */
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
  // The text is pure ASCII by now, so its bytes equal its cells.
  piece.width = static_cast<int>(piece.text.size());
  return piece;
}

DisplayPiece pieceFor(std::string_view character) {
  long code = decode(character);
  if (code < 0) return escapeBytes(character);
  // Flipping bit 0x40 gives caret notation: 0x01 becomes ^A and 0x7F becomes ^?.
  if (code < 0x20 || code == 0x7F) return {{'^', static_cast<char>(code ^ 0x40)}, 2, true};
  if (code < 0x7F) return {std::string(character), 1, false};
  // Depends on the LC_CTYPE locale in force; a negative width means unprintable, and the bytes are
  // shown as escapes.
  int width = wcwidth(static_cast<wchar_t>(code));
  if (width < 0) return escapeBytes(character);
  return {std::string(character), width, false};
}

}  // namespace

std::vector<DisplayPiece> displayPieces(std::string_view line) {
  std::vector<DisplayPiece> pieces;
  std::size_t cell = 0;
  for (std::size_t at = 0; at < line.size();) {
    // Capped at what is left, so a sequence cut off by the end of the line is not read past it.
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
    // With widths 1 and 2, cells 1 and 2 both give column 2. A zero-width piece is never chosen.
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
  // Columns past the end count one cell each: widths 1 and 2 with column 5 give 3 + 2 = 5.
  return cell + static_cast<int>(column - 1 - index);
}

// Scrolls just enough to put the cursor in the last cell: cell 80 at width 80 gives 1.
int scrollFor(int cell, int width) { return width <= 0 || cell < width ? 0 : cell - width + 1; }

namespace {

// The pieces of the characters from column `first` on, until `enough` says stop.
template <typename Enough>
std::vector<DisplayPiece> piecesFrom(std::string_view line, std::size_t first, Enough&& enough) {
  std::vector<DisplayPiece> pieces;
  int cells = 0;
  // Needs `first` to be at least 1, or the subtraction wraps; the callers see to that.
  std::size_t start = utf8::offsetOf(line, first - 1);
  // A tab reaches to a stop counted from the start of the line; without a
  // tab before `first` that cell is just the columns before it.
  std::size_t startCell = line.substr(0, start).find('\t') == std::string_view::npos ? first - 1
                                                                                     : tabs::cellOf(line, first);
  for (std::size_t at = start; at < line.size() && !enough(pieces.size(), cells);) {
    std::size_t size = std::min(utf8::sequenceLength(static_cast<unsigned char>(line[at])), line.size() - at);
    if (line[at] == '\t') {
      std::size_t blanks = tabs::blanksToNextStop(startCell + static_cast<std::size_t>(cells));
      pieces.push_back({std::string(blanks, ' '), static_cast<int>(blanks), false});
    } else {
      pieces.push_back(pieceFor(line.substr(at, size)));
    }
    cells += pieces.back().width;
    at += size;
  }
  return pieces;
}

}  // namespace

std::vector<DisplayPiece> visiblePieces(std::string_view line, std::size_t first, int width) {
  if (first == 0) first = 1;
  // A double-width last piece may end one cell beyond `width`.
  return piecesFrom(line, first, [width](std::size_t, int cells) { return cells >= width; });
}

int cellFrom(std::string_view line, std::size_t first, std::size_t cursor) {
  if (first == 0) first = 1;
  if (cursor <= first) return 0;
  std::size_t count = cursor - first;
  auto pieces = piecesFrom(line, first, [count](std::size_t made, int) { return made >= count; });
  return cursorCell(pieces, count + 1);
}

// Finds the first column to show so that the cursor stays within `width`. With width 10 and cursor
// 20 it tries column 11; if the nine characters from there take 11 cells and the first is
// double-width, dropping it leaves 9 and the answer is 12.
std::size_t firstShownColumn(std::string_view line, std::size_t cursor, int width) {
  if (cursor == 0) cursor = 1;
  if (width <= 1) return cursor;
  auto before = static_cast<std::size_t>(width - 1);  // cells the cursor may have before it
  // Every character takes a cell or two (a zero-width one none): start
  // `before` columns back, then drop columns until what is left fits.
  std::size_t first = cursor > before ? cursor - before : 1;
  auto pieces = piecesFrom(line, first, [&](std::size_t made, int) { return first + made >= cursor; });
  int cells = static_cast<int>(cursor - first) - static_cast<int>(pieces.size());  // columns past the end
  for (const DisplayPiece& piece : pieces) cells += piece.width;
  for (std::size_t i = 0; cells > static_cast<int>(before) && i < pieces.size(); ++i, ++first) cells -= pieces[i].width;
  return first;
}
