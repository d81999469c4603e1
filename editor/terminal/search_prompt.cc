/*
 * Builds the find, replace and ALIGN command lines by putting the user's text, unchanged and
 * without escapes, between delimiters chosen to suit it.
 */
#include "editor/terminal/search_prompt.hh"

namespace {

// Punctuation the commands take as a delimiter, the usual one first.
constexpr std::string_view kDelimiters = "/|,;:!#%&=~^@+-_'\"?.<>*()[]{}$\\`";

// Takes the first candidate found in neither text: for "a/b" the slash is ruled out, so the bar is
// chosen. An empty second text rules nothing out.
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
  // One delimiter serves both texts, so it must be absent from both: "a/b" and "c|d" give CHANGE
  // ,a/b,c|d, * ALL.
  auto delimiter = delimiterFor(old, replacement);
  if (!delimiter) return std::nullopt;
  std::string d(1, *delimiter);
  return "CHANGE " + d + std::string(old) + d + std::string(replacement) + d + " * " + (inBlock ? "BLOCK" : "ALL") +
         (pattern ? " REGEX" : "");
}

std::optional<std::string> delimitedCommand(std::string_view command, std::string_view text) {
  auto delimiter = delimiterFor(text);
  if (!delimiter) return std::nullopt;
  return std::string(command) + " " + *delimiter + std::string(text) + *delimiter;
}
