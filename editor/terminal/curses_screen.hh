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

  // Waits for the next key.
  Input read();

private:
  ::screen* screen_ = nullptr;
  ModifiedKeys modified_;
};
