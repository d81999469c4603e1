// KeyInput: what one key from the terminal means. Most keys are editor keys
// and travel to the instance's client window as key codes (docs/keys.md);
// a few are the terminal front end's own (menus, switching documents and
// views, leaving the editor) and never reach the editor as keystrokes.
//
// Every key the terminal knows is one row of the key table (key_input.cc):
// how it arrives, the editor key it sends or the handler it runs, what it
// does in the user's words and its place on the hint line. Decoding, the
// help's "Keys of the terminal", the hint line and the dispatch are all
// read from that table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "editor/keys/key.hh"

class KeyActions;
// A key of the terminal's own: the KeyActions member that handles it.
using UiAction = void (KeyActions::*)();

struct Input {
  enum class Kind { none, key, action, resize, unknown, click };
  Kind kind = Kind::none;
  Key key;           // Kind::key
  std::string text;  // the character a character key types
  UiAction action = nullptr;
  std::string name;  // Kind::unknown: how the user would call the key
  int row = 0;       // Kind::click: the screen cell the mouse button went down on
  int column = 0;

  static Input ofKey(Key key, std::string text = {}) { return {Kind::key, key, std::move(text), {}, {}}; }
  static Input ofAction(UiAction action) { return {Kind::action, {}, {}, action, {}}; }
  static Input unknownKey(std::string name) { return {Kind::unknown, {}, {}, {}, std::move(name)}; }
  static Input ofClick(int row, int column) { return {Kind::click, {}, {}, {}, {}, row, column}; }

  bool isKey(std::int32_t code) const { return kind == Kind::key && key.code() == code; }
  bool isAction(UiAction wanted) const { return kind == Kind::action && action == wanted; }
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

// How a key arrives from the terminal, and the name the help gives it. A
// key without a name is one the help leaves out: it arrives as the editor
// key of the same name, or as a second way to type a key listed already.
struct KeyArrival {
  enum class Kind { control, alt, function, code, altCode, modified };
  Kind kind = Kind::control;
  std::uint32_t value = 0;  // the character, the function key's number or the curses code
  int ModifiedKeys::*modified = nullptr;
  bool named = false;
  std::string_view name;  // the help's name where it is not made from the value

  // "Ctrl-F", "Alt-F", "F9", or empty for a key the help leaves out.
  std::string userName() const;
};

// Ctrl with a letter: ctrl('F').
constexpr KeyArrival ctrl(char letter) {
  return {KeyArrival::Kind::control, static_cast<std::uint32_t>(letter - '@'), nullptr, true, {}};
}
// A control character as the terminal sends it for a key of its own (27 for Escape).
constexpr KeyArrival controlCharacter(std::uint32_t value) {
  return {KeyArrival::Kind::control, value, nullptr, false, {}};
}
// Alt with a character (it arrives as Escape and the character): a letter,
// written as a capital, means the same in either case; a sign is as it is.
// Printable ones are named "Alt-X".
constexpr KeyArrival alt(std::uint32_t character, std::string_view name = {}) {
  return {KeyArrival::Kind::alt, character, nullptr, !name.empty() || (character > ' ' && character < 127), name};
}
// A function key by its number: fn(9) is F9.
constexpr KeyArrival fn(int number) {
  return {KeyArrival::Kind::function, static_cast<std::uint32_t>(number), nullptr, true, {}};
}
// A curses key code (KEY_UP) of a key the editor has under the same name.
constexpr KeyArrival cursesCode(int code) {
  return {KeyArrival::Kind::code, static_cast<std::uint32_t>(code), nullptr, false, {}};
}
// Escape followed by a curses key code: Alt with that key.
constexpr KeyArrival altCursesCode(int code, std::string_view name = {}) {
  return {KeyArrival::Kind::altCode, static_cast<std::uint32_t>(code), nullptr, !name.empty(), name};
}
// A code of the terminal's own, looked up at start (ModifiedKeys).
constexpr KeyArrival terminalCode(int ModifiedKeys::*which) {
  return {KeyArrival::Kind::modified, 0, which, false, {}};
}

// One key of the terminal: a row of the key table.
struct KeyRow {
  KeyArrival arrives;
  std::int32_t key = 0;       // the editor key it sends (keycode::...), or
  UiAction action = nullptr;  // the handler of a key of the terminal's own
  std::string_view says;      // what the action does, in the user's words (the help)
  // Its place on the hint line above the message line, the most used
  // first (0: not there), and the words there.
  int hintRank = 0;
  std::string_view hint;

  Input input() const { return action ? Input::ofAction(action) : Input::ofKey(Key(key)); }
  // The same row with a place on the hint line: "Ctrl-F find" at `rank`.
  constexpr KeyRow hinted(int rank, std::string_view words) const {
    KeyRow row = *this;
    row.hintRank = rank;
    row.hint = words;
    return row;
  }
};

// A row that sends the editor key `code` (the editor's bindings say what it does).
constexpr KeyRow sends(KeyArrival arrives, std::int32_t code) {
  KeyRow row;
  row.arrives = arrives;
  row.key = code;
  return row;
}
// A row whose key is the terminal's own: its handler, and what it does in the user's words.
constexpr KeyRow runs(KeyArrival arrives, UiAction action, std::string_view says) {
  KeyRow row;
  row.arrives = arrives;
  row.action = action;
  row.says = says;
  return row;
}

// Every row, in the order the help lists them.
std::span<const KeyRow> keyTable();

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
