#include "editor/terminal/curses_text.hh"

#include <curses.h>

#include "editor/terminal/display_line.hh"

void putText(int row, int column, std::string_view text, int width) {
  int cell = column;
  for (const DisplayPiece& piece : displayPieces(text)) {
    if (cell + piece.width > width) break;
    mvaddstr(row, cell, piece.text.c_str());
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
