// TerminalInput: where the terminal's input comes from and what may cut it
// short. It holds the curses screen, the exit signals and the stop key, and
// reads one input at a time: a key, a click, a resize, or none when a tick
// of the read's timeout passes quietly.
#pragma once

#include <unistd.h>

#include <functional>

#include "editor/signals/signals.hh"
#include "editor/terminal/curses_screen.hh"
#include "editor/terminal/key_input.hh"
#include "editor/terminal/stop_key.hh"

class TerminalInput {
public:
  // `quietTick` is the work a quiet tick does while a question waits (the
  // recovery journal kept up to date).
  explicit TerminalInput(std::function<void()> quietTick) : quietTick_(std::move(quietTick)) {}

  // The next input, at most a tick away.
  Input read() { return screen_.read(); }
  // The same, doing the quiet tick's work when nothing came.
  Input readTicking();
  // Nonzero when a signal or the terminal's end ends the editor: its exit status.
  int endStatus() const;
  StopKey& stopKey() { return stopKey_; }

private:
  std::function<void()> quietTick_;
  NotedSignals exitSignals_{{SIGTERM, SIGHUP}};  // before the screen: curses then leaves SIGTERM to us
  CursesScreen screen_;
  StopKey stopKey_{STDIN_FILENO};
};
