// CursesScreen: the terminal in curses mode for as long as the object
// lives (raw keys, no echo, keypad codes, UTF-8 output), and the reading of
// one key at a time, Alt combinations included.
#pragma once

#include <stdexcept>

#include "editor/terminal/key_input.hh"

struct screen;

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
