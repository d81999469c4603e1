#include "editor/terminal/screen_painter.hh"

#include <curses.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "editor/core/frame.hh"
#include "editor/terminal/curses_text.hh"
#include "editor/terminal/display_line.hh"
#include "editor/terminal/line_editor.hh"
#include "editor/terminal/menu_bar.hh"
#include "editor/terminal/messages.hh"
#include "editor/terminal/terminal_help.hh"
#include "editor/text/strings.hh"

void ScreenPainter::draw() {
  erase();
  Frame* current = instance_.frame();
  if (LINES < 5 || COLS < 20) {
    mvaddnstr(0, 0, "tarq: the terminal is too small", COLS);
    cursor_ = {};
    move(0, 0);
    wnoutrefresh(stdscr);
    return;
  }
  drawMenuBar();
  int stepRows = drawStep(LINES - 2, LINES - 3);
  if (current) area_.draw(*current, 1, LINES - 3 - stepRows, cursor_);
  drawBottom(current);
  move(cursor_.row, cursor_.column);
  wnoutrefresh(stdscr);
}

void ScreenPainter::drawBottom(Frame* current) {
  int hintRow = LINES - 2;
  bool commandLine = current && current->state().commandLine;
  // A message too long for its line takes the hint's line too (not the command line's).
  auto rows = messageRows(message_.text(), COLS, commandLine || step_ ? 1 : 2);
  if (step_) {
    // The keys that answer a step, even over the command line a replayed Escape opened.
    attron(A_BOLD);
    putText(hintRow, 0, step_->hint, COLS);
    attroff(A_BOLD);
  } else if (commandLine) {
    drawLineInput(hintRow, "Command: ", commandLine_);
  } else if (rows.size() > 1) {
    putText(hintRow, 0, rows.front(), COLS);
  } else {
    // The most used first; a narrow window shows those that fit, a wide one more.
    static const std::vector<std::string> kHints = keyHints();
    attron(A_DIM);
    putText(hintRow, 0, fittingParts(kHints, COLS), COLS);
    attroff(A_DIM);
  }
  message_.noteShown();
  putText(LINES - 1, 0, rows.back(), COLS);
}

// The lines of the macro about to run, a third of the rows at most, the
// highlighted one in their middle where it can be; its title line above.
int ScreenPainter::drawStep(int bottom, int rows) {
  if (!step_ || step_->source.empty() || step_->line < 1) return 0;
  // A screen too small to spare a third shows the step on the message line alone.
  if (rows / 3 - 1 < 1) return 0;
  const std::string_view source = step_->source;
  const int last = static_cast<int>(std::count(source.begin(), source.end(), '\n') + (source.back() != '\n'));
  const int shown = std::min(last, rows / 3 - 1);
  int first = std::clamp(step_->line - shown / 2, 1, std::max(1, last - shown + 1));
  // Only the lines shown are looked for: a macro may have a million.
  std::vector<std::string_view> lines;
  std::string_view rest = source;
  for (int number = 1; number < first + shown && !rest.empty(); ++number) {
    auto end = rest.find('\n');
    if (number >= first) lines.push_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  int top = bottom - shown - 1;
  move(top, 0);
  clrtoeol();
  attron(A_REVERSE);
  putText(top, 0, step_->title + std::string(static_cast<std::size_t>(std::max(0, COLS)), ' '), COLS);
  attroff(A_REVERSE);
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    int number = first + i;
    bool current = number == step_->line;
    std::string digits = std::to_string(number);
    std::string text = std::string(current ? "=> " : "   ") +
                       std::string(digits.size() < 5 ? 5 - digits.size() : 0, ' ') + digits + "  " +
                       text::visible(lines[static_cast<std::size_t>(i)]);
    if (current) {
      text.append(static_cast<std::size_t>(std::max(0, COLS)), ' ');
      attron(A_REVERSE);
    }
    move(top + 1 + i, 0);
    clrtoeol();
    putText(top + 1 + i, 0, text, COLS);
    if (current) attroff(A_REVERSE);
  }
  return shown + 1;
}

void ScreenPainter::drawLineInput(int row, const std::string& question, const LineEditor& line) {
  // A question too long to leave room for the answer starts on the row
  // above, broken between words.
  constexpr int kAnswerRoom = 20;
  std::string label = question;
  if (row > 0 && cellsOf(label) > COLS - kAnswerRoom) {
    std::string first = cutAtWord(label, COLS);
    std::string rest = label.substr(std::min(first.size(), label.size()));
    rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
    if (!first.empty() && cellsOf(rest) <= COLS - kAnswerRoom) {
      move(row - 1, 0);
      clrtoeol();
      attron(A_BOLD);
      putText(row - 1, 0, first, COLS);
      attroff(A_BOLD);
      label = rest.empty() ? "" : rest + (rest.back() == ' ' ? "" : " ");
    }
  }
  move(row, 0);
  clrtoeol();
  attron(A_BOLD);
  putText(row, 0, label, COLS);
  attroff(A_BOLD);
  int start = std::min(displayWidth(label), COLS - 1);
  int width = COLS - start;
  auto pieces = displayPieces(line.text());
  int cursor = cursorCell(pieces, line.cursor() + 1);
  int left = scrollFor(cursor, width);
  int cell = 0;
  // An offered text shows selected until a key keeps or replaces it.
  if (line.selected()) attron(A_REVERSE);
  for (const DisplayPiece& piece : pieces) {
    if (cell >= left && cell - left + piece.width <= width) putPiece(row, start + cell - left, piece);
    cell += piece.width;
  }
  if (line.selected()) attroff(A_REVERSE);
  cursor_ = {row, std::min(start + cursor - left, COLS - 1)};
  move(cursor_.row, cursor_.column);
}
