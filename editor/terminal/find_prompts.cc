/*
 * Turns what the user answers at a prompt into a command line and enters it through the instance.
 * The builders at the top are plain functions of their texts and answer nullopt when no line can
 * be made, which the prompts report as a message. Find and replace share the last text looked for,
 * so each offers what the other was given. Find next reads the frame's search state instead.
 */
#include "editor/terminal/find_prompts.hh"

#include <climits>

#include "editor/core/editor.hh"
#include "editor/terminal/line_prompt.hh"
#include "editor/terminal/messages.hh"
#include "editor/text/strings.hh"

namespace {

// Punctuation the commands take as a delimiter, the usual one first.
constexpr std::string_view kDelimiters = "/|,;:!#%&=~^@+-_'\"?.<>*()[]{}$\\`";

// The first candidate found in neither text wins: for "a/b" the slash is passed over and '|' is
// taken. An empty second text rules nothing out.
std::optional<char> delimiterFor(std::string_view first, std::string_view second = {}) {
  for (char candidate : kDelimiters)
    if (first.find(candidate) == std::string_view::npos && second.find(candidate) == std::string_view::npos)
      return candidate;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> findCommand(std::string_view text) {
  auto delimiter = delimiterFor(text);
  if (!delimiter) return std::nullopt;
  return "LOCATE " + std::string(1, *delimiter) + std::string(text) + *delimiter + " WRAP";
}

std::optional<std::string> replaceCommand(std::string_view old, std::string_view replacement, bool inBlock,
                                          bool pattern) {
  auto delimiter = delimiterFor(old, replacement);
  if (!delimiter) return std::nullopt;
  std::string d(1, *delimiter);
  // Old "a", new "b", no block and a pattern give CHANGE /a/b/ * ALL REGEX.
  return "CHANGE " + d + std::string(old) + d + std::string(replacement) + d + " * " + (inBlock ? "BLOCK" : "ALL") +
         (pattern ? " REGEX" : "");
}

std::optional<std::string> delimitedCommand(std::string_view command, std::string_view text) {
  auto delimiter = delimiterFor(text);
  if (!delimiter) return std::nullopt;
  return std::string(command) + " " + *delimiter + std::string(text) + *delimiter;
}

std::optional<std::string> goToCommand(std::string_view answer) {
  std::string_view place = text::trim(answer);
  std::size_t colon = place.find(':');
  // Without a colon, substr(0, npos) is the whole answer, so "12" and "12:5" both get their line
  // number here. Numbers below 1 are refused.
  auto line = text::parseNumber(place.substr(0, colon), 1, LLONG_MAX);
  if (!line) return std::nullopt;
  if (colon == std::string_view::npos) return "GOTO " + std::to_string(*line);
  auto column = text::parseNumber(place.substr(colon + 1), 1, LLONG_MAX);
  if (!column) return std::nullopt;
  return "GOTO " + std::to_string(*line) + ":" + std::to_string(*column);
}

void FindPrompts::find() {
  auto text = prompt_.ask("Find (Enter finds, F9 finds the next, Escape cancels):", lastFind_);
  // Cancelling and an empty answer both leave the remembered text as it was.
  if (!text || text->empty()) return;
  lastFind_ = *text;
  auto line = findCommand(*text);
  if (!line) {
    message_.show("Find: the text uses every punctuation character; it cannot be looked for");
    return;
  }
  instance_.enter(*line);
}

void FindPrompts::findNext() {
  Frame* current = instance_.frame();
  if (!current) return;
  // This is a whole command line, delimiters included, so it is entered as it stands.
  const std::string& last = current->state().search.lastLocate;
  if (last.empty()) {
    message_.show("nothing was looked for yet: Ctrl-F finds");
    return;
  }
  instance_.enter(last);
}

void FindPrompts::replace() {
  Frame* current = instance_.frame();
  if (!current) return;
  // The prompt gets the pattern switch by address; as a member it keeps its setting for the next
  // replace.
  LineReadAnswer old = prompt_.prompt("Replace (Escape cancels):", lastFind_, LineEditor::kNoLimit, &replacePattern_);
  if (!old.enter || !old.text || old.text->empty()) return;
  // Stored before the second question, so the text is offered again even when the replacement is
  // cancelled.
  lastFind_ = *old.text;
  std::string with = replacePattern_ ? " ($1 a group, \\n a line break, \\U...\\E upper case)" : "";
  auto replacement = prompt_.ask("Replace \"" + *old.text + "\" with" + with + ":", lastReplacement_);
  // Only a cancel stops here: an empty replacement goes on and takes the old text out.
  if (!replacement) return;
  lastReplacement_ = *replacement;
  auto document = instance_.editor().currentDocument(*current);
  auto line = replaceCommand(*old.text, *replacement, document && document->hasBlock(), replacePattern_);
  if (!line) {
    message_.show("Replace: the texts use every punctuation character; they cannot be replaced");
    return;
  }
  instance_.enter(*line);
}

void FindPrompts::goToLine() {
  Frame* current = instance_.frame();
  if (!current) return;
  auto document = instance_.editor().currentDocument(*current);
  std::string range = document ? " (1 to " + std::to_string(document->lineCount()) + ")" : "";
  auto answer = prompt_.ask("Go to line" + range + " or line:column, Escape cancels:", "", 24);
  // A blank answer counts as a cancel and brings no message.
  if (!answer || text::trim(*answer).empty()) return;
  auto line = goToCommand(*answer);
  if (!line) {
    message_.show("Go to line: \"" + *answer + "\" is not a line number or line:column");
    return;
  }
  instance_.enter(*line);
}
