// TerminalInput: where the terminal's input comes from and what may cut it
// short. It holds the curses screen, the exit signals and the stop key, and
// reads one input at a time: a key, a click, a resize, or none when a tick
// of the read's timeout passes quietly.
//
// First the curses screen it holds, CursesScreen.
#pragma once

#include <unistd.h>

#include <functional>
#include <stdexcept>

#include "editor/signals/signals.hh"
#include "editor/terminal/key_input.hh"
#include "editor/terminal/stop_key.hh"

struct screen;

// CursesScreen: the terminal in curses mode for as long as the object
// lives (raw keys, no echo, keypad codes, UTF-8 output), and the reading of
// one key at a time, Alt combinations included.
class CursesScreen {
public:
  // Throws std::runtime_error when standard input/output is no terminal curses can drive.
  CursesScreen();
  ~CursesScreen();
  CursesScreen(const CursesScreen&) = delete;
  CursesScreen& operator=(const CursesScreen&) = delete;

  // Waits for the next key, at most kTick: then, and when a signal cuts the
  // wait short, the answer is no input. Once the terminal is gone or an exit
  // signal came, every answer is Escape, so that whatever waits for a key
  // (a prompt, a menu, a question) gives up and the editor can leave.
  Input read();
  static constexpr int kTickMilliseconds = 100;
  // The terminal hung up: its reads answer end of input or an error.
  bool gone() const { return gone_; }

private:
  void noteFailedRead();
  ::screen* screen_ = nullptr;
  ModifiedKeys modified_;
  int failedReads_ = 0;  // reads in a row that failed with input pending
  bool gone_ = false;
};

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
