// KeyInput: what one key from the terminal means. Most keys are editor keys
// and travel to the instance's client window as key codes (docs/keys.md);
// a few are the terminal front end's own (menus, switching documents and
// views, leaving the editor) and never reach the editor as keystrokes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/keys/key.hh"

enum class UiAction {
  openMenu,           // F10, Alt-M
  fileMenu,           // Alt-F
  recorderMenu,       // Alt-R
  documentsMenu,      // Alt-D
  viewMenu,           // Alt-V
  exit,               // Ctrl-Q
  nextDocument,       // Ctrl-N
  previousDocument,   // Ctrl-P
  splitView,          // Ctrl-W
  otherView,          // Ctrl-O
  undo,               // Ctrl-Z
  redo,               // Ctrl-Y
  redraw,             // Ctrl-L
  clearLine,          // Ctrl-U: empties a prompt's line
  find,               // Ctrl-F: prompts for a text and finds it
  findNext,           // F9: runs the last find again
  replace,            // Ctrl-R: prompts for a text and its replacement
  goToLine,           // Ctrl-G: prompts for a line number and goes there
  macrosMenu,         // Alt-A
  editMenu,           // Alt-E
  showMessages,       // Ctrl-T: the messages of the session in a document
  repeatCommandLine,  // Alt-.: enters the last command line again
  repeatRun,          // Alt-,: enters the last run's command line again
};

struct Input {
  enum class Kind { none, key, action, resize, unknown, click };
  Kind kind = Kind::none;
  Key key;           // Kind::key
  std::string text;  // the character a character key types
  UiAction action = UiAction::redraw;
  std::string name;  // Kind::unknown: how the user would call the key
  int row = 0;       // Kind::click: the screen cell the mouse button went down on
  int column = 0;

  static Input ofKey(Key key, std::string text = {}) { return {Kind::key, key, std::move(text), {}, {}}; }
  static Input ofAction(UiAction action) { return {Kind::action, {}, {}, action, {}}; }
  static Input unknownKey(std::string name) { return {Kind::unknown, {}, {}, {}, std::move(name)}; }
  static Input ofClick(int row, int column) { return {Kind::click, {}, {}, {}, {}, row, column}; }

  bool isKey(std::int32_t code) const { return kind == Kind::key && key.code() == code; }
  // Enter, or the keypad's.
  bool isEnter() const { return isKey(keycode::enter) || isKey(keycode::padEnter); }
};

// Codes the terminal gives to Ctrl with Home, End, Delete, PageUp and
// PageDown (and Alt with Delete, Up and Down); they differ between terminals, so they are looked up at start.
struct ModifiedKeys {
  int ctrlHome = -1;
  int ctrlEnd = -1;
  int ctrlDelete = -1;
  int ctrlPageUp = -1;
  int ctrlPageDown = -1;
  int ctrlLeft = -1;
  int ctrlRight = -1;
  int altDelete = -1;
  int altUp = -1;
  int altDown = -1;
};

// A character as curses delivers it (`isKeyCode`: a KEY_* code) to its meaning.
Input translateKey(bool isKeyCode, std::uint32_t value, const ModifiedKeys& modified);
// The key typed with Alt held (it arrives as Escape followed by the key).
Input translateAlt(std::uint32_t character);
// A key curses knows by its own name ("kRIT5", "KEY_SLEFT") under the name
// a user gives it, in the style of docs/keys.md ("C-Right", "S-Left").
std::string userKeyName(std::string_view cursesName);
// The same for a key that curses reports as a KEY_* code; nullopt when Alt
// with it means nothing (the Escape is then a key of its own).
std::optional<Input> translateAltKeyCode(int code);
// UTF-8 text of one code point.
std::string encodeUtf8(std::uint32_t codePoint);
