#include "editor/terminal/display_line.hh"

#include <utf8proc.h>

#include <algorithm>
#include <cstdio>

#include "editor/text/strings.hh"
#include "editor/text/tab_stops.hh"
#include "editor/text/utf8.hh"

namespace {

std::string hexByte(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", byte);
  return text;
}

DisplayPiece escapeBytes(std::string_view bytes, std::size_t characters) {
  DisplayPiece piece{{}, 0, true, characters};
  for (char c : bytes) piece.text += hexByte(static_cast<unsigned char>(c));
  piece.width = static_cast<int>(piece.text.size());
  return piece;
}

// What a terminal cannot draw shows as its bytes: C1 controls, unassigned code points.
bool undrawable(char32_t point) {
  auto category = utf8proc_category(static_cast<utf8proc_int32_t>(point));
  return category == UTF8PROC_CATEGORY_CC || category == UTF8PROC_CATEGORY_CN;
}

DisplayPiece pieceFor(std::string_view cluster, std::size_t characters) {
  utf8::Decoded first = utf8::decode(cluster, 0);
  if (!first.valid) return escapeBytes(cluster, characters);
  char32_t code = first.point;
  if (code < 0x20 || code == 0x7F) return {{'^', static_cast<char>(code ^ 0x40)}, 2, true, characters};
  if (code < 0x7F) return {std::string(cluster), 1, false, characters};
  if (undrawable(code)) return escapeBytes(cluster, characters);
  // A combining mark with no letter before it (at the line's start, after
  // a tab or a malformed byte) is drawn on a blank, so it has a cell.
  auto category = utf8proc_category(static_cast<utf8proc_int32_t>(code));
  if (category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_ME)
    return {text::concat({" ", cluster}), std::max(1, utf8::clusterWidth(cluster)), false, characters};
  return {std::string(cluster), utf8::clusterWidth(cluster), false, characters};
}

// The pieces of the clusters from byte `start` on, the first of them at
// screen cell `startCell` (for tab stops), until `enough` says stop.
template <typename Enough>
std::vector<DisplayPiece> piecesFrom(std::string_view line, std::size_t start, std::size_t startCell, Enough&& enough) {
  std::vector<DisplayPiece> pieces;
  std::size_t cells = 0;
  std::size_t columns = 0;
  for (std::size_t at = start; at < line.size() && !enough(columns, static_cast<int>(cells));) {
    if (line[at] == '\t') {
      // A tab reaches to the next tab stop, drawn as blanks.
      std::size_t blanks = tabs::blanksToNextStop(startCell + cells);
      pieces.push_back({std::string(blanks, ' '), static_cast<int>(blanks), false, 1});
      ++at;
    } else {
      utf8::Cluster cluster = utf8::clusterAt(line, at);
      pieces.push_back(pieceFor(line.substr(at, cluster.size), cluster.characters));
      at += cluster.size;
    }
    cells += static_cast<std::size_t>(pieces.back().width);
    columns += pieces.back().characters;
  }
  return pieces;
}

// The screen cell column `first` starts at: a tab reaches to a stop counted
// from the start of the line; without a tab before `first` that cell is
// just the columns before it.
std::size_t startCellOf(std::string_view line, std::size_t start, std::size_t first) {
  return line.substr(0, start).find('\t') == std::string_view::npos ? first - 1 : tabs::cellOf(line, first);
}

// The first column of the cluster that column `column` is in.
std::size_t clusterColumn(std::string_view line, std::size_t column) {
  std::size_t offset = utf8::offsetOf(line, column - 1);
  if (offset == 0 || offset >= line.size()) return column;
  utf8::ClusterStart start = utf8::clusterBefore(line, offset + utf8::characterSize(line, offset));
  return column + 1 - start.characters;
}

}  // namespace

std::vector<DisplayPiece> displayPieces(std::string_view line) {
  return piecesFrom(line, 0, 0, [](std::size_t, int) { return false; });
}

int displayWidth(std::string_view text) {
  int width = 0;
  for (const DisplayPiece& piece : displayPieces(text)) width += piece.width;
  return width;
}

std::size_t columnAtCell(const std::vector<DisplayPiece>& pieces, int cell) {
  int start = 0;
  std::size_t column = 1;
  for (const DisplayPiece& piece : pieces) {
    if (cell < start + piece.width) return column;
    start += piece.width;
    column += piece.characters;
  }
  return column + static_cast<std::size_t>(std::max(cell - start, 0));
}

int cursorCell(const std::vector<DisplayPiece>& pieces, std::size_t column) {
  if (column == 0) column = 1;
  int cell = 0;
  std::size_t first = 1;  // the column the piece starts at
  for (const DisplayPiece& piece : pieces) {
    if (column < first + piece.characters) return cell;
    cell += piece.width;
    first += piece.characters;
  }
  return cell + static_cast<int>(column - first);
}

// Scrolls just enough to put the cursor in the last cell: cell 80 at width 80 gives 1.
int scrollFor(int cell, int width) { return width <= 0 || cell < width ? 0 : cell - width + 1; }

std::vector<DisplayPiece> visiblePieces(std::string_view line, std::size_t first, int width) {
  if (first == 0) first = 1;
  std::size_t start = utf8::offsetOf(line, first - 1);
  return piecesFrom(line, start, startCellOf(line, start, first),
                    [width](std::size_t, int cells) { return cells >= width; });
}

int cellFrom(std::string_view line, std::size_t first, std::size_t cursor) {
  if (first == 0) first = 1;
  if (cursor <= first) return 0;
  std::size_t count = cursor - first;  // columns before the cursor's
  std::size_t start = utf8::offsetOf(line, first - 1);
  auto pieces = piecesFrom(line, start, startCellOf(line, start, first),
                           [count](std::size_t columns, int) { return columns > count; });
  return cursorCell(pieces, count + 1);
}

std::size_t firstShownColumn(std::string_view line, std::size_t cursor, int width) {
  if (cursor == 0) cursor = 1;
  if (width <= 1) return clusterColumn(line, cursor);
  auto before = static_cast<int>(width - 1);  // cells the cursor may have before it
  // A cluster takes a cell or two, a column none or one: start `before`
  // columns back, at a cluster's start, then drop clusters until what is
  // left fits.
  std::size_t first = cursor > static_cast<std::size_t>(before) ? cursor - static_cast<std::size_t>(before) : 1;
  first = clusterColumn(line, first);
  std::size_t start = utf8::offsetOf(line, first - 1);
  std::size_t count = cursor - first;
  auto pieces = piecesFrom(line, start, startCellOf(line, start, first),
                           [count](std::size_t columns, int) { return columns > count; });
  int cells = cursorCell(pieces, count + 1);
  for (std::size_t i = 0; cells > before && i < pieces.size(); ++i) {
    cells -= pieces[i].width;
    first += pieces[i].characters;
  }
  return first;
}
