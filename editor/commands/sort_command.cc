/*
 * Sorts whole lines of the current document, or with ITEMS the separated items inside each line.
 * parseSort turns both forms into one SortRequest, whose SortOrder is handed to the sorting
 * functions of the text library. A marked block limits the work; without one, whole lines are
 * sorted over the entire document, items in the cursor's line alone. The two predicates answer by
 * the same parsers that read the words here, so a word they accept is one the command can use.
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
    "SORT: expected any of DESCENDING (D) ANYCASE (I) NUMERIC (N) UNIQUE (U), FIELD n, SEPARATOR c, COLUMNS "
    "first-last; or ITEMS [SEPARATOR text] and the first four";

// Takes whole numbers from 1 up: columns count from 1, so "0" is refused.
std::optional<std::size_t> positive(std::string_view word) {
  auto number = text::parseNumber(word, 1, LLONG_MAX);
  if (!number) return std::nullopt;
  return static_cast<std::size_t>(*number);
}

// "5-9", "5-" (to the end) or "5" (that column alone).
bool parseColumns(std::string_view range, text::SortOrder& order) {
  std::size_t dash = range.find('-');
  auto first = positive(range.substr(0, dash));
  if (!first) return false;
  order.firstColumn = *first;
  if (dash == std::string_view::npos) {
    order.lastColumn = *first;
    return true;
  }
  std::string_view rest = range.substr(dash + 1);
  // For "5-" lastColumn stays unset, which stands for the end of the line.
  if (rest.empty()) return true;
  auto last = positive(rest);
  if (!last || *last < *first) return false;
  order.lastColumn = *last;
  return true;
}

// A separator is one character, or TAB or BLANK for the invisible ones.
std::optional<char> separatorOf(std::string_view word) {
  if (equalIgnoreCase(word, "TAB")) return '\t';
  if (equalIgnoreCase(word, "BLANK")) return ' ';
  // One character means one byte here: a letter that UTF-8 writes in several bytes is refused.
  if (word.size() == 1) return word[0];
  return std::nullopt;
}

struct SortRequest {
  text::SortOrder order;
  bool items = false;
  std::string itemSeparator = ",";
};

// The forms: plain (its flags by name or short form), and ITEMS (its flags
// shown by their short forms). Where a flag and ASCENDING are both given,
// the later one counts.
std::optional<SortRequest> parseSort(const arguments::Parsed& argument) {
  if (!argument) return std::nullopt;
  SortRequest request;
  text::SortOrder& order = request.order;
  // Forms are numbered from 0, so 1 is the second, ITEMS. The flag names asked for below depend on
  // it.
  request.items = argument.form() == 1;
  const bool items = request.items;
  order.descending = argument.later(items ? "D" : "DESCENDING", "ASCENDING");
  order.anyCase = argument.has(items ? "I" : "ANYCASE");
  order.numeric = argument.has(items ? "N" : "NUMERIC");
  order.unique = argument.has(items ? "U" : "UNIQUE");
  if (items) {
    if (argument.has("SEPARATOR")) request.itemSeparator = std::string(argument.word("/text/|word"));
    // FIELD, COLUMNS and a one-character separator belong to the plain form, so ITEMS returns
    // before they are read.
    return request;
  }
  if (argument.has("FIELD")) order.field = static_cast<std::size_t>(argument.number("n"));
  if (argument.has("SEPARATOR")) order.separator = separatorOf(argument.word("c"));
  if (argument.has("COLUMNS")) parseColumns(argument.word("first-last"), order);
  return request;
}

std::string plural(std::size_t count, std::string_view word) {
  return std::to_string(count) + " " + std::string(word) + (count == 1 ? "" : "s");
}

// SORT ITEMS: the items of each line of the block, or of the current line.
int sortItemsCommand(Editor& editor, Frame& frame, const SortRequest& request) {
  if (request.itemSeparator.empty()) {
    editor.message("SORT ITEMS: the separator may not be empty");
    return result::malformed;
  }
  return onCurrentDocument(editor, frame, "SORT ITEMS", Touches::text, [&](Document& document) {
    std::size_t first = document.hasBlock() ? document.blockFirst() : document.line();
    std::size_t last = document.hasBlock() ? std::min(document.blockLast(), document.lineCount()) : document.line();
    // Also keeps the unsigned last - first + 1 below from wrapping round, for instance when the
    // block lies wholly past the end of the document.
    if (first == 0 || first > last) {
      editor.message("SORT ITEMS: there is no line to sort");
      return result::gone;
    }
    std::vector<std::string> sorted;
    sorted.reserve(last - first + 1);
    // Lines are worked out one by one, so an item never moves to another line. The document is not
    // edited until the new texts are complete.
    for (std::size_t line = first; line <= last; ++line)
      sorted.push_back(text::sortItems(document.lines()[line - 1], request.itemSeparator, request.order));
    const std::string lines = plural(last - first + 1, "line");
    // The edit itself happens in this condition; its result then chooses the message.
    editor.message(replaceChangedLines(document, first, std::move(sorted))
                       ? "SORT ITEMS: the items of " + lines + " sorted"
                       : "SORT ITEMS: the items of " + lines + " were in order already");
    return result::ok;
  });
}

}  // namespace

bool isSortSeparator(std::string_view word) { return separatorOf(word).has_value(); }

bool isSortColumns(std::string_view range) {
  text::SortOrder order;
  return parseColumns(range, order);
}

int sortCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  auto request = parseSort(argument);
  if (!request) {
    editor.message(kForms);
    return result::malformed;
  }
  if (request->items) return sortItemsCommand(editor, frame, *request);
  text::SortOrder& order = request->order;
  // A separator without a field means the first field. Set before the test for a column block
  // below, it also keeps the block's columns from becoming the key.
  if (order.separator && !order.field) order.field = 1;
  return onCurrentDocument(editor, frame, "SORT", Touches::text, [&](Document& document) {
    // A column block's columns are the key, unless the command names others.
    if (document.columnBlock() && !order.firstColumn && !order.field) {
      order.firstColumn = document.blockLeft();
      order.lastColumn = document.blockRight();
    }
    std::size_t first = document.hasBlock() ? document.blockFirst() : 1;
    std::size_t last =
        document.hasBlock() ? std::min(document.blockLast(), document.lineCount()) : document.lineCount();
    if (first == 0 || first > last) {
      editor.message("SORT: there are no lines to sort");
      return result::gone;
    }
    std::size_t count = last - first + 1;
    const auto lines = document.lines().begin() + static_cast<std::ptrdiff_t>(first - 1);
    // Views of the document's own lines, not copies: they serve to work out the order and must not
    // be used once reorderLines has run.
    const std::vector<std::string_view> range(lines, lines + static_cast<std::ptrdiff_t>(count));
    auto sorted = text::sortedOrder(range, order);
    // The order has an entry for each line that stays, so what is missing from it was dropped as
    // repeated.
    std::size_t dropped = count - sorted.size();
    document.reorderLines(first, count, sorted);
    // The block holds the lines it held: fewer when some were dropped.
    if (document.hasBlock() && dropped) {
      std::size_t line = document.line();
      std::size_t column = document.column();
      // Has to be read before the block is unmarked. A character or column block is not marked
      // again, just removed.
      bool lineBlock = !document.characterBlock() && !document.columnBlock();
      document.unmarkBlock();
      if (lineBlock && count > dropped) {
        document.moveTo(first, 1);
        document.markBlock();
        document.moveTo(first + count - dropped - 1, 1);
        document.markBlock();
      }
      // Puts the cursor back where it was before the marking moved it.
      document.moveTo(line, column);
    }
    // The count is of the lines that went into the sort, the dropped ones included.
    editor.message("SORT: " + plural(count, "line") + " sorted" +
                   (order.unique ? ", " + plural(dropped, "repeated line") + " dropped" : ""));
    return result::ok;
  });
}
