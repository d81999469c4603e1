/*
 * Looks the frame up by its handle on each call, so a command for a closed instance is dropped.
 */
#include "editor/terminal/terminal_instance.hh"

#include "editor/core/editor.hh"

Frame* TerminalInstance::frame() const { return editor_.findInstance(handle_); }

void TerminalInstance::run(const std::string& line) const {
  if (Frame* current = frame()) editor_.runCommand(*current, line);
}

void TerminalInstance::enter(const std::string& line) const {
  if (Frame* current = frame()) editor_.enterCommand(*current, line);
}
