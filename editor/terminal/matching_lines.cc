/*
 * Turns the user's answer into an ALL command line and runs it through the terminal instance, or
 * shows a message when no delimiter is left to enclose the pattern.
 */
#include "editor/terminal/matching_lines.hh"

#include "editor/terminal/line_prompt.hh"
#include "editor/terminal/messages.hh"
#include "editor/text/strings.hh"

std::optional<std::string> matchingLinesCommand(std::string_view answer, std::string_view commandLine) {
  std::string_view pattern = text::trim(answer);
  // The answer is already trimmed, so a lone "NOT" stays an ordinary pattern; the prefix counts
  // only with something after it.
  const bool inverse = pattern.size() > 4 && text::equalIgnoreCase(pattern.substr(0, 4), "NOT ");
  if (inverse) pattern = text::trim(pattern.substr(4));
  // The first delimiter absent from the pattern wins: "not a/b" with command line "DELETE" skips
  // the slash and gives "ALL NOT |a/b| DELETE".
  for (char delimiter : std::string_view("/|,#!%;:@~")) {
    if (pattern.find(delimiter) != std::string_view::npos) continue;
    return std::string("ALL ") + (inverse ? "NOT " : "") + delimiter + std::string(pattern) + delimiter + " " +
           std::string(commandLine);
  }
  return std::nullopt;
}

void runOnMatchingLines(LinePrompt& prompt, MessageLine& message, const TerminalInstance& instance,
                        const std::string& commandLine, const std::string& what) {
  auto answer =
      prompt.ask(what + " on each line that matches which pattern? (NOT first: each line that does not)", "", 200);
  if (!answer || text::trim(*answer).empty()) return;
  auto line = matchingLinesCommand(*answer, commandLine);
  if (!line) {
    message.show("that pattern holds every delimiter; use ALL on the command line");
    return;
  }
  instance.run(*line);
}
