/*
 * Turns SORT's argument into a text::SortOrder and applies it to the block's lines, or to the
 * whole document when no block is marked. sortCommand refuses a malformed argument before it asks
 * for a document; the rest runs in the callback given to onCurrentDocument. There it picks a
 * default key, sorts views of the lines, passes the resulting order to reorderLines and, if lines
 * were dropped, marks a line block again.
 */
#include "editor/commands/sort_command.hh"

#include <climits>
#include <span>
#include <string>
#include <vector>

#include "editor/commands/document_command.hh"
#include "editor/text/line_sort.hh"
#include "editor/text/strings.hh"

namespace {

using text::equalIgnoreCase;

constexpr const char* kForms =
    "SORT: expected any of DESCENDING ANYCASE NUMERIC UNIQUE, FIELD n, SEPARATOR c, COLUMNS first-last";

std::optional<std::size_t> positive(std::string_view word) {
  // Zero is out of range, so FIELD 0 or COLUMNS 0-4 makes the whole command malformed.
  auto number = text::parseNumber(word, 1, LLONG_MAX);
  if (!number) return std::nullopt;
  return static_cast<std::size_t>(*number);
}

// "5-9", "5-" (to the end) or "5" (that column alone).
bool parseColumns(std::string_view range, text::SortOrder& order) {
  // Without a dash, find gives npos and substr(0, npos) is the whole word, so the same call reads
  // the first number in all three forms.
  std::size_t dash = range.find('-');
  auto first = positive(range.substr(0, dash));
  if (!first) return false;
  order.firstColumn = *first;
  if (dash == std::string_view::npos) {
    order.lastColumn = *first;
    return true;
  }
  std::string_view rest = range.substr(dash + 1);
  if (rest.empty()) return true;
  auto last = positive(rest);
  // Equal ends are allowed: 5-5 means the same as 5, while 9-5 is refused.
  if (!last || *last < *first) return false;
  order.lastColumn = *last;
  return true;
}

// A separator is one character, or TAB or BLANK for the invisible ones.
std::optional<char> separatorOf(std::string_view word) {
  if (equalIgnoreCase(word, "TAB")) return '\t';
  if (equalIgnoreCase(word, "BLANK")) return ' ';
  if (word.size() == 1) return word[0];
  return std::nullopt;
}

// A keyword whose value is missing or bad matches no branch and falls to the last else, so FIELD x
// fails the parse just as an unknown word does. ++i steps over a value that was used.
std::optional<text::SortOrder> parseSort(std::string_view argument) {
  text::SortOrder order;
  auto words = text::words(argument);
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string_view word = words[i];
    std::string_view next = i + 1 < words.size() ? words[i + 1] : std::string_view();
    if (equalIgnoreCase(word, "ASCENDING")) order.descending = false;
    else if (equalIgnoreCase(word, "DESCENDING")) order.descending = true;
    else if (equalIgnoreCase(word, "ANYCASE")) order.anyCase = true;
    else if (equalIgnoreCase(word, "NUMERIC")) order.numeric = true;
    else if (equalIgnoreCase(word, "UNIQUE")) order.unique = true;
    else if (equalIgnoreCase(word, "FIELD") && positive(next)) order.field = *positive(words[++i]);
    else if (equalIgnoreCase(word, "SEPARATOR") && separatorOf(next)) order.separator = separatorOf(words[++i]);
    else if (equalIgnoreCase(word, "COLUMNS") && !next.empty() && parseColumns(next, order)) ++i;
    else return std::nullopt;
  }
  return order;
}

std::string plural(std::size_t count, std::string_view word) {
  return std::to_string(count) + " " + std::string(word) + (count == 1 ? "" : "s");
}

}  // namespace

int sortCommand(Editor& editor, Frame& frame, std::string_view argument) {
  auto order = parseSort(argument);
  if (!order) {
    editor.message(kForms);
    return result::malformed;
  }
  // A separator alone means the first field. Because field is then set, the columns of a column
  // block do not become the key below.
  if (order->separator && !order->field) order->field = 1;
  return onCurrentDocument(editor, frame, "SORT", Touches::text, [&](Document& document) {
    // A column block's columns are the key, unless the command names others.
    if (document.columnBlock() && !order->firstColumn && !order->field) {
      order->firstColumn = document.blockLeft();
      order->lastColumn = document.blockRight();
    }
    std::size_t first = document.hasBlock() ? document.blockFirst() : 1;
    std::size_t last = document.hasBlock() ? std::min(document.blockLast(), document.lineCount()) : document.lineCount();
    // Must come before the count: with a line count of 0, first is 1 and last is 0, and a range
    // ending before it starts could wrap the unsigned subtraction.
    if (first == 0 || first > last) {
      editor.message("SORT: there are no lines to sort");
      return result::gone;
    }
    std::size_t count = last - first + 1;
    const auto lines = document.lines().begin() + static_cast<std::ptrdiff_t>(first - 1);
    const std::vector<std::string_view> range(lines, lines + static_cast<std::ptrdiff_t>(count));
    auto sorted = text::sortedOrder(range, *order);
    std::size_t dropped = count - sorted.size();
    document.reorderLines(first, count, sorted);
    // The block holds the lines it held: fewer when some were dropped.
    if (document.hasBlock() && dropped) {
      // Marking works through the cursor, so its place is kept here and restored once the block is
      // set.
      std::size_t line = document.line();
      std::size_t column = document.column();
      bool lineBlock = !document.characterBlock() && !document.columnBlock();
      document.unmarkBlock();
      // Character and column blocks stay unmarked after a drop. For a line block on 3 to 7 that
      // lost 2 lines, the new last line is 3 + 5 - 2 - 1 = 5.
      if (lineBlock && count > dropped) {
        document.moveTo(first, 1);
        document.markBlock();
        document.moveTo(first + count - dropped - 1, 1);
        document.markBlock();
      }
      document.moveTo(line, column);
    }
    editor.message("SORT: " + plural(count, "line") + " sorted" +
                   (order->unique ? ", " + plural(dropped, "repeated line") + " dropped" : ""));
    return result::ok;
  });
}
