#include "editor/terminal/terminal_instance.hh"

#include "editor/core/editor.hh"
#include "editor/terminal/messages.hh"

Frame* TerminalInstance::frame() const { return editor_.findInstance(handle_); }

void TerminalInstance::run(const std::string& line) const {
  if (Frame* current = frame()) editor_.runCommand(*current, line);
}

void TerminalInstance::enter(const std::string& line) const {
  Frame* current = frame();
  if (!current) return;
  // The user answered a prompt or chose an item; the line is the terminal's words, not theirs.
  std::size_t before = editor_.messageCount();
  editor_.enterCommand(*current, line);
  rewordCommandMessages(editor_, before, line);
}
