// FindPrompts: find, find next, replace and go to line as the terminal asks
// for them. Each answer runs as an entered command line (LOCATE, CHANGE,
// GOTO), so that a recording holds what was done; the last texts looked
// for and put in are offered again.
#pragma once

#include <string>

#include "editor/terminal/terminal_instance.hh"

class LinePrompt;
class MessageLine;

class FindPrompts {
public:
  FindPrompts(TerminalInstance instance, LinePrompt& prompt, MessageLine& message)
      : instance_(instance), prompt_(prompt), message_(message) {}

  void find();
  void findNext();
  void replace();
  void goToLine();

private:
  TerminalInstance instance_;
  LinePrompt& prompt_;
  MessageLine& message_;
  std::string lastFind_;
  std::string lastReplacement_;
  bool replacePattern_ = false;  // the replace prompt's Ctrl-R: a pattern, not a text
};
