#include "editor/terminal/curses_text.hh"

#include <curses.h>

#include <cwchar>
#include <vector>

#include "editor/terminal/display_line.hh"
#include "editor/text/utf8.hh"

namespace {

// The code points of a cluster of well-formed UTF-8.
std::vector<wchar_t> pointsOf(std::string_view text) {
  std::vector<wchar_t> points;
  for (std::size_t at = 0; at < text.size();) {
    utf8::Decoded character = utf8::decode(text, at);
    points.push_back(static_cast<wchar_t>(character.point));
    at += character.size;
  }
  return points;
}

}  // namespace

void putPiece(int row, int cell, const DisplayPiece& piece) {
  if (piece.escaped || piece.characters == 1) {
    mvaddstr(row, cell, piece.text.c_str());
    return;
  }
  std::vector<wchar_t> points = pointsOf(piece.text);
  bool spacingAfterFirst = false;
  for (std::size_t i = 1; i < points.size(); ++i) spacingAfterFirst |= wcwidth(points[i]) > 0;
  // A character and its marks are one curses cell already; a flag's two
  // regional indicators are two cells of one, which the terminal joins.
  if (!spacingAfterFirst || wcwidth(points[0]) != piece.width) {
    mvaddstr(row, cell, piece.text.c_str());
    return;
  }
  // curses takes a cell as one spacing character and its marks; the cell's
  // characters are set here to the cluster's (as many as a cell holds), so
  // that curses sends them together and counts the first one's width,
  // which is the cluster's.
  wchar_t first[2] = {points[0], L'\0'};
  cchar_t character;
  setcchar(&character, first, A_NORMAL, 0, nullptr);
  for (std::size_t i = 1; i < points.size() && i < CCHARW_MAX; ++i) character.chars[i] = points[i];
  mvadd_wch(row, cell, &character);
}

void putText(int row, int column, std::string_view text, int width) {
  int cell = column;
  for (const DisplayPiece& piece : displayPieces(text)) {
    if (cell + piece.width > width) break;
    putPiece(row, cell, piece);
    cell += piece.width;
  }
}

int cellsOf(std::string_view text) {
  int cells = 0;
  for (const DisplayPiece& piece : displayPieces(text)) cells += piece.width;
  return cells;
}

std::string fittingParts(const std::vector<std::string>& parts, int width, std::string_view gap) {
  std::string line;
  int cells = 0;
  for (const std::string& part : parts) {
    int more = cellsOf(part) + (line.empty() ? 0 : static_cast<int>(gap.size()));
    if (cells + more > width) continue;
    line += (line.empty() ? "" : std::string(gap)) + part;
    cells += more;
  }
  return line;
}

std::string cutAtWord(std::string_view text, int width) {
  std::string kept;
  std::size_t lastBlank = std::string::npos;
  int cells = 0;
  for (const DisplayPiece& piece : displayPieces(text)) {
    if (cells + piece.width > width) {
      if (lastBlank == std::string::npos) return kept;
      kept.resize(lastBlank);
      while (!kept.empty() && kept.back() == ' ') kept.pop_back();
      return kept;
    }
    if (piece.text == " ") lastBlank = kept.size();
    kept += piece.text;
    cells += piece.width;
  }
  return kept;
}
