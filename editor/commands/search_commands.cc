/*
 * Turns the arguments of LOCATE and CHANGE into a request, compiles the request's text into a
 * Search and runs it over the frame's current document. Both commands parse and compile before
 * they touch anything, so a malformed argument leaves the text, the cursor and the search state as
 * they were. They share the frame's SearchState: a successful LOCATE records where it put the
 * cursor, and onLastFoundMatch later compares that place with the cursor to decide whether the
 * next find starts on the character there or after it. CHANGE resets the found flag but leaves
 * that place alone. The remaining functions parse delimited searches and separators for callers
 * elsewhere.
 */
#include "editor/commands/search_commands.hh"

#include <algorithm>
#include <cctype>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/commands/command_registry.hh"
#include "editor/core/document_names.hh"
#include "editor/core/editor.hh"
#include "editor/text/search.hh"
#include "editor/text/strings.hh"
#include "editor/text/utf8.hh"
#include "host/result_codes.hh"

namespace {

// The option words both commands take (and their short forms); a word neither knows is left to the caller.
bool takeSearchOption(std::string_view word, SearchOptions& options) {
  // The assignment is also the return value: it sets the flag and, being true, tells the caller
  // that the word was taken.
  if (text::equalIgnoreCase(word, "REGEX") || text::equalIgnoreCase(word, "R")) return options.pattern = true;
  if (text::equalIgnoreCase(word, "ANYCASE") || text::equalIgnoreCase(word, "I")) return options.anyCase = true;
  return false;
}

// How each search command fails: "WHAT: text" on the message line, and the result.
struct Failing {
  Editor& editor;
  std::string_view what;
  // Hands the code back so that a caller can report and leave in one statement, return fail(code,
  // text).
  int operator()(int code, const std::string& text) const {
    editor.message(text::concat({what, ": ", text}));
    return code;
  }
};

std::string quoted(std::string_view text) { return text::concat({"\"", text, "\""}); }

// Turns a byte offset into a 1-based column counted in characters: in "éa" the "a" is at offset 2,
// one character precedes it, so its column is 2.
std::size_t columnOf(std::string_view line, std::size_t offset) { return utf8::length(line.substr(0, offset)) + 1; }

struct Locate {
  // A view, not a copy: the argument it was parsed from has to outlive the request.
  std::string_view text;
  SearchOptions options;
  bool back = false;
  bool wrap = false;
};

std::optional<Locate> parseLocate(const arguments::Parsed& argument) {
  if (!argument) return std::nullopt;
  SearchOptions options;
  options.pattern = argument.has("REGEX");
  options.anyCase = argument.has("ANYCASE");
  return Locate{argument.texts("/text/")[0], options, argument.has("BACK"), argument.has("WRAP")};
}

// Searching down starts at the cursor's character, or after it when the
// last find left the cursor there (so find-next moves on); up, before it. A
// cursor past the end of its line searches down from the next line.
std::optional<TextMatch> find(const Search& search, const Document& document, const Locate& request, bool fromCursor) {
  const auto& lines = document.lines();
  if (lines.empty()) return std::nullopt;
  std::size_t index = document.line() - 1;
  std::string_view line = lines[index];
  std::size_t length = utf8::length(line);
  std::size_t column = document.column();
  if (request.back) {
    // The bound is a byte offset: at column 5 it is the offset of the character that 4 others
    // precede. A cursor further right than just after the last character gets one more than the
    // line's size, a bound beyond even the offset of the line's end.
    std::size_t before = column - 1 > length ? line.size() + 1 : utf8::offsetOf(line, column - 1);
    return search.previous(lines, index, before, request.wrap);
  }
  // Counted in characters from 0: at column 5 a search that may match at the cursor starts at 4,
  // one that must move on at 5.
  std::size_t start = fromCursor ? column - 1 : column;
  // In a line of 5 characters a start of 5 leaves nothing to search, so the next line is taken
  // from its beginning. An empty cursor line is passed over the same way (0 >= 0). From the last
  // line, the index handed on equals the number of lines.
  if (start >= length) return search.next(lines, index + 1, 0, request.wrap);
  return search.next(lines, index, utf8::offsetOf(line, start), request.wrap);
}

struct Change {
  std::string_view from;
  std::string_view to;
  SearchOptions options;
  std::optional<std::size_t> perLine = 1;  // nullopt: every occurrence
  enum class Where { line, block, all } where = Where::line;
};

// Read by CHANGE's row, for the command and for a run of it on each chosen
// line alike; of N and *, and of BLOCK and ALL, the later counts.
std::optional<Change> parseChange(std::string_view argument) {
  // Looked up on the first call and kept. The result is used without a test, so the registry must
  // hold a CHANGE row.
  static const arguments::Syntax& syntax = findCommand("CHANGE")->syntax;
  const arguments::Parsed parsed = arguments::parseArguments(syntax, argument);
  if (!parsed) return std::nullopt;
  // parsed ends with this function while the request lives on, so both texts must be views into
  // argument, which the caller keeps alive.
  Change request{parsed.texts("/old/new/")[0], parsed.texts("/old/new/")[1], {}};
  request.options.pattern = parsed.has("REGEX");
  request.options.anyCase = parsed.has("ANYCASE");
  // "3 *" changes every occurrence in a line, "* 3" the first three. With neither, the default of
  // 1 stays.
  if (parsed.later("*", "N"))
    request.perLine = std::nullopt;
  else if (parsed.has("N"))
    request.perLine = static_cast<std::size_t>(parsed.number("N"));
  if (parsed.later("ALL", "BLOCK"))
    request.where = Change::Where::all;
  else if (parsed.has("BLOCK"))
    request.where = Change::Where::block;
  return request;
}

// "a\nb" becomes "a" and "b", and "a\n" becomes "a" and an empty line, since what follows the last
// break is kept even when empty. Lines without a break come back as they are.
std::vector<std::string> splitAtLineBreaks(std::vector<std::string> lines) {
  if (std::none_of(lines.begin(), lines.end(),
                   [](const std::string& line) { return line.find('\n') != std::string::npos; }))
    return lines;
  std::vector<std::string> split;
  for (std::string& line : lines) {
    std::string_view rest = line;
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
      split.emplace_back(rest.substr(0, end));
      rest.remove_prefix(end + 1);
    }
    split.emplace_back(rest);
  }
  return split;
}

// A replacement that holds a line break (\n in a pattern's replacement)
// splits its line: the changed lines, and those between them as they are,
// are one range of new lines, one undo region.
void replaceSplitting(Document& document, const std::vector<std::size_t>& changed, std::string_view made,
                      const std::vector<std::size_t>& ends) {
  // Needs at least one changed line. The text of changed[k] runs in made from the end of the one
  // before it (0 for the first) to ends[k].
  const auto& lines = document.lines();
  std::vector<std::string> texts;
  for (std::size_t k = 0, start = 0; k < changed.size(); start = ends[k++]) {
    for (std::size_t between = changed.front() + texts.size(); between < changed[k]; ++between)
      texts.emplace_back(lines[between]);
    texts.emplace_back(made.substr(start, ends[k] - start));
  }
  // The number of old lines to replace, taken before the split makes more entries and before texts
  // is moved from.
  const std::size_t count = texts.size();
  document.replaceRange(changed.front() + 1, count, splitAtLineBreaks(std::move(texts)));
}

std::string plural(std::size_t count, std::string_view word) {
  return std::to_string(count) + " " + std::string(word) + (count == 1 ? "" : "s");
}

}  // namespace

int locateCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  const Failing fail{editor, "LOCATE"};
  auto request = parseLocate(argument);
  if (!request) return fail(result::malformed, "expected /text/ and any of REGEX (R) ANYCASE (I) BACK WRAP");
  std::string error;
  auto search = Search::compile(request->text, request->options, error);
  if (!search) return fail(result::malformed, error);
  SearchState& state = frame.state().search;
  auto document = editor.currentDocument(frame);
  // The place and the comparison with the cursor are both taken before the state is reset below;
  // afterwards there would be nothing to compare.
  const SearchState::Place leftAt = state.leftAt;
  const bool leftHere = document && onLastFoundMatch(state, *document);
  state = SearchState{};
  // Stored before the search runs, so the command is remembered even when there is no document or
  // no match. Putting leftAt back means that a find that fails does not forget the match the
  // cursor still stands on.
  state.lastLocate = "LOCATE " + std::string(text::trim(argument.text()));
  state.leftAt = leftAt;
  if (!document) return fail(result::noDocument, "no document is current");
  // A find that went round would keep finding the same matches, and REPEAT * would have no end.
  bool roundRefused = request->wrap && editor.journal().repeatingToTheEnd();
  if (roundRefused) request->wrap = false;
  std::optional<TextMatch> found;
  bool foundPastTheEnd = false;
  try {
    found = find(*search, *document, *request, !leftHere);
    // A second search, this time with wrapping, serves just to choose the message. Its match is
    // not kept and the cursor does not move.
    foundPastTheEnd = !found && roundRefused &&
                      find(*search, *document, Locate{request->text, request->options, request->back, true}, !leftHere);
  } catch (const SearchLimitReached& limit) {
    return fail(result::tooComplex, quoted(request->text) + ": " + limit.what() + "; the cursor stays");
  }
  if (foundPastTheEnd)
    return fail(result::notFound, quoted(request->text) + " is found only past the " +
                                      (request->back ? "start" : "end") +
                                      " of the document; REPEAT * does not go round");
  if (!found) return fail(result::notFound, quoted(request->text) + " not found");
  // Tested before the cursor moves, so a match on another line leaves it where it was. The run on
  // each line counts this result as nothing to do there, not as a failure.
  if (found->line + 1 != document->line() && editor.journal().findsStayOnTheirLine())
    return fail(result::notFound, quoted(request->text) + " is not on line " + std::to_string(document->line()) +
                                      "; a run on each line does not look on other lines");
  std::string_view line = document->lines()[found->line];
  std::size_t column = columnOf(line, found->match.offset);
  document->moveTo(found->line + 1, column);
  state.found = true;
  state.document = document->number();
  state.line = found->line + 1;
  state.column = column;
  state.length = utf8::length(line.substr(found->match.offset, found->match.length));
  // The last value is the tail: the bytes from the start of the match to the end of the line. It
  // stays the same when text before the match grows or shrinks, which onLastFoundMatch relies on.
  state.leftAt = {state.document, state.line, state.column, line.size() - found->match.offset};
  if (found->wrapped)
    editor.message("LOCATE: wrapped past the " + std::string(request->back ? "start" : "end") +
                   " of the document to line " + std::to_string(found->line + 1));
  return result::ok;
}

int changeCommand(Editor& editor, Frame& frame, std::string_view argument) {
  const Failing fail{editor, "CHANGE"};
  auto request = parseChange(argument);
  if (!request)
    return fail(result::malformed, "expected /old/new/ and any of N * BLOCK (B) ALL (A) REGEX (R) ANYCASE (I)");
  std::string error;
  auto search = Search::compile(request->from, request->options, error);
  if (!search) return fail(result::malformed, error);
  SearchState& state = frame.state().search;
  // leftAt and lastLocate stay as they are, so a LOCATE after this still goes past its last match
  // if the cursor has not left it.
  state.found = false;
  auto document = editor.currentDocument(frame);
  if (!document) return fail(result::noDocument, "no document is current");
  if (document->readOnly()) {
    editor.message(readOnlyRefusal(*document));
    return result::readOnly;
  }
  std::size_t first = document->line();
  std::size_t last = document->line();
  if (request->where == Change::Where::block) {
    if (!document->hasBlock()) return fail(result::gone, "no block is marked");
    first = document->blockFirst();
    last = document->blockLast();
  } else if (request->where == Change::Where::all) {
    first = 1;
    last = document->lineCount();
  }
  // Every line is worked out before any changes, so a bad group reference
  // changes nothing. The new texts go one after another into one buffer:
  // a string a line would cost an allocation a line, and another to free.
  std::string made;
  std::vector<std::size_t> changed;  // 0-based
  std::vector<std::size_t> ends;     // of each one's text in `made`
  std::size_t occurrences = 0;
  std::size_t linesChanged = 0;
  const auto& lines = document->lines();
  // Starting at 1 keeps number - 1 from wrapping round at 0, and the second bound stops a block
  // that reaches past the end of the document.
  for (std::size_t number = std::max<std::size_t>(first, 1); number <= last && number <= lines.size(); ++number) {
    const std::size_t start = made.size();
    std::size_t count = 0;
    try {
      // Most lines of a large document hold nothing to change: nothing is made for them.
      if (!search->appendReplaced(made, lines[number - 1], request->to, request->perLine, count, error))
        return fail(result::malformed, error);
    } catch (const SearchLimitReached& limit) {
      return fail(result::tooComplex, quoted(request->from) + " at line " + std::to_string(number) + ": " +
                                          limit.what() + "; nothing was changed");
    }
    if (count == 0) continue;
    occurrences += count;
    ++linesChanged;
    // A line changed into itself is counted, not edited: the text stays the file's.
    if (std::string_view(made).substr(start) == lines[number - 1]) {
      // Takes the text back out of the buffer. Left there, it would become the beginning of the
      // next changed line's text, which starts where the last recorded end lies.
      made.resize(start);
      continue;
    }
    // The two lists grow together: new texts "ab" and "cd" give made "abcd" and ends 2 and 4.
    changed.push_back(number - 1);
    ends.push_back(made.size());
  }
  // Tests the occurrences, not the changed lines: replacing "a" by "a" is a success that edits
  // nothing.
  if (occurrences == 0) return fail(result::notFound, quoted(request->from) + " not found");
  // Nothing to edit when every match was replaced by itself.
  if (!changed.empty() && made.find('\n') == std::string::npos)
    document->replaceEachLine(changed, std::move(made), ends);
  else if (!changed.empty())
    replaceSplitting(*document, changed, made, ends);
  state.found = true;
  editor.message("CHANGE: " + plural(occurrences, "occurrence") + " changed in " + plural(linesChanged, "line"));
  return result::ok;
}

std::optional<Search> compileDelimitedSearch(std::string_view argument, std::string& error,
                                             const std::function<bool(std::string_view, std::string_view&)>& other) {
  // Cleared first, because an empty error together with nullopt is how the caller tells another
  // form from a bad pattern.
  error.clear();
  auto split = splitDelimited(argument, 1);
  if (!split) return std::nullopt;
  SearchOptions options;
  std::string_view rest = split->rest;
  for (std::string_view word = text::nextWord(rest); !word.empty(); word = text::nextWord(rest))
    if (!takeSearchOption(word, options) && !(other && other(word, rest))) return std::nullopt;
  return Search::compile(split->texts[0], options, error);
}

std::optional<SeparatorText> separatorText(std::string_view argument) {
  auto separator = separatorView(argument);
  if (!separator) return std::nullopt;
  // The text is copied, but rest remains a view into the argument.
  return SeparatorText{std::string(separator->text), separator->rest};
}

bool onLastFoundMatch(const SearchState& state, const Document& document) {
  const SearchState::Place& at = state.leftAt;
  if (at.document != document.number() || at.line != document.line() || at.line == 0) return false;
  if (at.column == document.column()) return true;
  std::string_view line = document.lines()[at.line - 1];
  utf8::Walk walk = utf8::walkTo(line, document.column() - 1);
  // The column may have shifted through an edit earlier in the line. In "a foo b" a match on "foo"
  // has the tail 7 - 2 = 5; with "xx" put in front, the cursor on "foo" is at offset 4 of 9 bytes,
  // again 5. A walk that came up short means the cursor is past the end of the line, so it is on
  // no match.
  return walk.characters == document.column() - 1 && line.size() - walk.offset == at.tail;
}
