#include "editor/terminal/text_area.hh"

#include <curses.h>

#include <algorithm>

#include "editor/core/editor.hh"
#include "editor/terminal/curses_text.hh"
#include "editor/terminal/display_line.hh"
#include "editor/terminal/document_label.hh"

namespace {

// Rows a pane needs at the least: its title line, and a text row unless collapsed.
int minimumRows(const Pane& pane) { return pane.collapsed ? 1 : 2; }

}  // namespace

void arrange(std::vector<Pane>& panes, int firstRow, int rowCount) {
  int needed = 0;
  for (Pane& pane : panes) {
    pane.hidden = false;
    needed += minimumRows(pane);
  }
  // Drop panes from the end, keeping the focused one, until the rest fit.
  for (auto it = panes.rbegin(); it != panes.rend() && needed > rowCount; ++it) {
    if (it->focused) continue;
    it->hidden = true;
    needed -= minimumRows(*it);
  }
  int expanded = static_cast<int>(
      std::count_if(panes.begin(), panes.end(), [](const Pane& p) { return !p.hidden && !p.collapsed; }));
  int spare = std::max(0, rowCount - needed);
  int share = expanded ? spare / expanded : 0;
  int leftOver = expanded ? spare - share * expanded : 0;
  bool anyFocusedExpanded =
      std::any_of(panes.begin(), panes.end(), [](const Pane& p) { return !p.hidden && !p.collapsed && p.focused; });
  int row = firstRow;
  bool firstExpanded = true;
  for (Pane& pane : panes) {
    if (pane.hidden) continue;
    pane.top = row;
    pane.rows = 0;
    if (!pane.collapsed) {
      bool getsLeftOver = anyFocusedExpanded ? pane.focused : firstExpanded;
      pane.rows = 1 + share + (getsLeftOver ? leftOver : 0);
      firstExpanded = false;
    }
    // A single focused pane taller than the screen still ends inside it.
    pane.rows = std::max(0, std::min(pane.rows, firstRow + rowCount - row - 1));
    row += pane.rows + 1;
  }
}

void TextArea::draw(Frame& current, int firstRow, int rows, CellPlace& cursor) {
  auto all = panes(current);
  arrange(all, firstRow, rows);
  for (const Pane& pane : all)
    if (!pane.hidden) drawPane(current, pane, cursor);
  // Saved after arrange() has run, so placeAt() tests a click against the rows used for this
  // drawing.
  drawnPanes_ = all;
}

// Clicks outside a view's text (the status lines, a document's own window) find nothing.
std::optional<ClickPlace> TextArea::placeAt(int row, int column) const {
  for (const Pane& pane : drawnPanes_) {
    // View 0 marks a document's own window. A pane with top 2 and 4 rows takes clicks on rows 2 to
    // 5; row 6 is its status line.
    if (pane.hidden || pane.view == 0 || row < pane.top || row >= pane.top + pane.rows) continue;
    auto document = editor_.document(pane.document);
    if (!document) return std::nullopt;
    // Drawing a view's text noted where it starts.
    auto first = firstLines_.find(pane.view);
    auto left = leftColumns_.find(pane.view);
    if (first == firstLines_.end() || left == leftColumns_.end()) return std::nullopt;
    std::size_t line = first->second + static_cast<std::size_t>(row - pane.top);
    if (line > document->lineCount()) return std::nullopt;
    // Laid out from the same left column and width as in drawPane(), so the cell meets the pieces
    // that were drawn, provided the line has not changed since.
    auto pieces = visiblePieces(document->lines()[line - 1], left->second, COLS);
    return ClickPlace{pane.view, line, left->second - 1 + columnAtCell(pieces, column)};
  }
  return std::nullopt;
}

std::vector<Pane> TextArea::panes(Frame& current) const {
  std::vector<Pane> result;
  for (const View& view : current.views())
    result.push_back({view.number, view.document, false, view.number == current.focusedView().number});
  if (editor_.settings().ring) return result;
  // Without the ring every document has a window of its own.
  for (const auto& document : editor_.documents()) {
    // A document that a view shows already gets no second pane.
    if (current.viewShowing(document->number())) continue;
    result.push_back({0, document->number(), !document->visible(), false});
  }
  return result;
}

void TextArea::drawPane(Frame& current, const Pane& pane, CellPlace& cursor) {
  auto document = editor_.document(pane.document);
  int key = pane.view ? pane.view : -pane.document;
  if (document && pane.rows > 0) {
    std::size_t line = std::max<std::size_t>(document->line(), 1);
    auto rows = static_cast<std::size_t>(pane.rows);
    std::size_t& first = firstLines_[key];
    if (first < 1) first = line > rows ? line - rows + 1 : 1;
    if (line < first) first = line;
    if (line >= first + rows) first = line - rows + 1;
    // Every line of the pane starts at the same column; only what fits is laid out.
    const auto& lines = document->lines();
    std::string_view cursorLine = document->line() ? std::string_view(lines[document->line() - 1]) : std::string_view();
    std::size_t leftColumn = firstShownColumn(cursorLine, document->column(), COLS);
    leftColumns_[key] = leftColumn;
    // The last find's match, while the cursor is still on it.
    const SearchState& search = current.state().search;
    bool onMatch = search.found && search.document == document->number() && search.line == document->line() &&
                   search.column == document->column();
    // The lines a run asks about.
    const Frame::State::Asked& asked = current.state().asked;
    for (std::size_t r = 0; r < rows && first + r <= lines.size(); ++r) {
      int row = pane.top + static_cast<int>(r);
      int cell = 0;
      std::size_t column = leftColumn;
      bool matchRow = onMatch && first + r == search.line;
      bool askedRow = asked.document == document->number() && first + r >= asked.first && first + r <= asked.last;
      for (const DisplayPiece& piece : visiblePieces(lines[first + r - 1], leftColumn, COLS)) {
        if (cell + piece.width > COLS) break;
        bool matched = matchRow && column >= search.column && column < search.column + search.length;
        // The block and the last find's match show in reverse video.
        attr_t look = (piece.escaped ? A_BOLD | A_UNDERLINE : A_NORMAL) |
                      (matched || document->inBlock(first + r, column) ? A_REVERSE : A_NORMAL) |
                      (askedRow ? A_UNDERLINE | A_BOLD : A_NORMAL);
        attron(look);
        putPiece(row, cell, piece);
        attroff(look);
        cell += piece.width;
        column += piece.characters;
      }
      // An empty line asked about shows as one underlined blank.
      if (askedRow && cell == 0) {
        attron(A_UNDERLINE);
        mvaddch(row, 0, ' ');
        attroff(A_UNDERLINE);
      }
      // A column block shows past the end of a short line too, as blanks.
      for (; document->columnBlock() && cell < COLS && column <= document->blockRight(); ++column, ++cell)
        if (document->inBlock(first + r, column)) {
          attron(A_REVERSE);
          mvaddch(row, cell, ' ');
          attroff(A_REVERSE);
        }
    }
    if (pane.focused) {
      cursor.row = pane.top + static_cast<int>(line - first);
      cursor.column = std::min(cellFrom(cursorLine, leftColumn, document->column()), COLS - 1);
    }
  } else if (pane.focused) {
    cursor = {pane.top, 0};
  }
  int statusRow = pane.top + pane.rows;
  attron(pane.focused ? A_REVERSE : A_UNDERLINE);
  mvhline(statusRow, 0, ' ', COLS);
  putText(statusRow, 0, cutAtWord(statusText(current, pane), COLS), COLS);
  attroff(pane.focused ? A_REVERSE : A_UNDERLINE);
}

std::string TextArea::statusText(Frame& current, const Pane& pane) const {
  auto document = editor_.document(pane.document);
  std::string text = " ";
  text += document ? documentLabel(*document) : std::string("(no document)");
  if (document && pane.collapsed) return text + "  (minimised)";
  if (document) {
    text += "  " + std::to_string(document->line()) + ":" + std::to_string(document->column());
    if (document->changed()) text += "  changed";
    if (document->readOnly()) text += "  read-only";
    if (document->hasBlock()) text += "  block " + document->blockExtent();
  }
  if (pane.view == 0) return text + "  (window)";
  text += current.state().inserting ? "  INS" : "  REP";
  const View* view = current.view(pane.view);
  if (view && view->menu.active(1)) text += "  REC";
  if (current.views().size() > 1) text += "  view " + std::to_string(pane.view);
  return text;
}
