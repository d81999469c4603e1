// TerminalInstance: the editor instance the terminal shows, and the two ways
// the terminal's pieces act on it: a command line run as it stands (menu
// items, switching documents), or one entered as if typed in the command
// line, so that a recording holds it (undo, find, the Edit menu).
#pragma once

#include <string>

#include "host/editor_interface.hh"

class Editor;
class Frame;

class TerminalInstance {
public:
  TerminalInstance(Editor& editor, InstanceHandle handle) : editor_(editor), handle_(handle) {}

  Editor& editor() const { return editor_; }
  InstanceHandle handle() const { return handle_; }
  // Null once a command closed the instance.
  Frame* frame() const;
  void run(const std::string& line) const;
  void enter(const std::string& line) const;

private:
  Editor& editor_;
  InstanceHandle handle_;
};
