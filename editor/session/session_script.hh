// SessionScript: runs a session script (one action a line: open, type, key,
// command, menu, show, ...) against the editor, so that a whole editing
// session can be replayed without a terminal. The line formats and the
// output of `show` are documented in docs/session-scripts.md.
#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

class Editor;
class Frame;

class SessionScript {
public:
  SessionScript(Editor& editor, std::ostream& out);

  // Runs every line; at the first bad line writes "NAME:LINE: reason" to
  // `errors` and gives false.
  bool run(std::istream& in, std::string_view scriptName, std::ostream& errors);
  // Runs one line; raises Error for a line that cannot be carried out.
  void runLine(std::string_view line);

  class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
  };

private:
  Frame& frame();
  void pressKey(std::string_view name, int count);
  void bind(std::string_view argument);
  void answer(std::string_view argument);
  void show(std::string_view argument);
  void showDocument(std::string_view which);
  void showState();
  void showMenus();
  void showRecorderMenu();

  Editor& editor_;
  std::ostream& out_;
  int lastResult_ = 0;
};
