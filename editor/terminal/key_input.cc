#include "editor/terminal/key_input.hh"

#include <curses.h>

#include <array>
#include <cctype>
#include <utility>

#include "editor/text/strings.hh"
#include "editor/text/utf8.hh"

namespace {

struct CodeKey {
  int code;
  std::int32_t key;
};

// Curses key codes with an editor key of their own.
constexpr std::array<CodeKey, 20> kCursesKeys = {{
    {KEY_UP, keycode::up},
    {KEY_DOWN, keycode::down},
    {KEY_LEFT, keycode::left},
    {KEY_RIGHT, keycode::right},
    {KEY_HOME, keycode::home},
    {KEY_END, keycode::end},
    {KEY_PPAGE, keycode::pageUp},
    {KEY_NPAGE, keycode::pageDown},
    {KEY_IC, keycode::insert},
    {KEY_DC, keycode::deleteKey},
    {KEY_BACKSPACE, keycode::backspace},
    {KEY_BTAB, keycode::backTab},
    {KEY_ENTER, keycode::padEnter},
    {KEY_PRINT, keycode::print},
    // Shift with the arrows, Home and End: a character block (S-Up and
    // S-Down are the terminals' scroll keys).
    {KEY_SLEFT, keycode::shiftLeft},
    {KEY_SRIGHT, keycode::shiftRight},
    {KEY_SR, keycode::shiftUp},
    {KEY_SF, keycode::shiftDown},
    {KEY_SHOME, keycode::shiftHome},
    {KEY_SEND, keycode::shiftEnd},
}};

// Curses' short names of the keys that terminals send with modifiers.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kModifiedBases = {{
    {"UP", "Up"},
    {"DN", "Down"},
    {"LFT", "Left"},
    {"RIT", "Right"},
    {"HOM", "Home"},
    {"END", "End"},
    {"IC", "Insert"},
    {"DC", "Delete"},
    {"NXT", "PageDown"},
    {"PRV", "PageUp"},
}};
// The digit after the short name: xterm's modifier number.
constexpr std::array<std::string_view, 7> kModifierPrefixes = {"S-", "A-", "S-A-", "C-", "C-S-", "C-A-", "C-S-A-"};
// Curses' own names of shifted keys.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kShiftedKeys = {{
    {"KEY_SLEFT", "S-Left"},
    {"KEY_SRIGHT", "S-Right"},
    {"KEY_SR", "S-Up"},
    {"KEY_SF", "S-Down"},
    {"KEY_SHOME", "S-Home"},
    {"KEY_SEND", "S-End"},
    {"KEY_SIC", "S-Insert"},
    {"KEY_SDC", "S-Delete"},
    {"KEY_SPREVIOUS", "S-PageUp"},
    {"KEY_SNEXT", "S-PageDown"},
}};

std::string controlName(std::uint32_t value) { return "Ctrl-" + std::string(1, static_cast<char>(value + '@')); }

Input controlKey(std::uint32_t value) {
  switch (value) {
    case 3:
      return Input::ofKey(Key(keycode::ctrlC));  // Ctrl-C: copy the block
    case 4:
      return Input::ofKey(Key(keycode::ctrlD));  // Ctrl-D: duplicate the line
    case 5:
      return Input::ofKey(Key(keycode::ctrlE));  // Ctrl-E: the character below
    case 7:
      return Input::ofAction(UiAction::goToLine);
    case 8:
      return Input::ofKey(Key(keycode::backspace));
    case 9:
      return Input::ofKey(Key(keycode::tab));
    case 10:
    case 13:
      return Input::ofKey(Key(keycode::enter));
    case 11:
      return Input::ofKey(Key(keycode::ctrlK));  // Ctrl-K: delete the line
    case 12:
      return Input::ofAction(UiAction::redraw);
    case 6:
      return Input::ofAction(UiAction::find);
    case 18:
      return Input::ofAction(UiAction::replace);
    case 14:
      return Input::ofAction(UiAction::nextDocument);
    case 15:
      return Input::ofAction(UiAction::otherView);
    case 16:
      return Input::ofAction(UiAction::previousDocument);
    case 17:
      return Input::ofAction(UiAction::exit);
    case 20:
      return Input::ofAction(UiAction::showMessages);
    case 21:
      return Input::ofAction(UiAction::clearLine);
    case 22:
      return Input::ofKey(Key(keycode::ctrlV));  // Ctrl-V: paste
    case 24:
      return Input::ofKey(Key(keycode::ctrlX));  // Ctrl-X: cut the block
    case 23:
      return Input::ofAction(UiAction::splitView);
    case 25:
      return Input::ofAction(UiAction::redo);
    case 26:
      return Input::ofAction(UiAction::undo);
    case 27:
      return Input::ofKey(Key(keycode::escape));
    case 127:
      return Input::ofKey(Key(keycode::backspace));
    default:
      return Input::unknownKey(controlName(value));
  }
}

}  // namespace

std::string encodeUtf8(std::uint32_t c) { return utf8::encode(c); }

Input translateKey(bool isKeyCode, std::uint32_t value, const ModifiedKeys& modified) {
  if (!isKeyCode) {
    if (value < 0x20 || value == 127) return controlKey(value);
    if ((value >= 0xD800 && value < 0xE000) || value > 0x10FFFF)
      return Input::unknownKey(text::concat({"#", std::to_string(value)}));
    std::string text = encodeUtf8(value);
    return Input::ofKey(Key::forCharacter(text), text);
  }
  int code = static_cast<int>(value);
  if (code == KEY_RESIZE) return {Input::Kind::resize, {}, {}, {}, {}};
  for (const CodeKey& mapped : kCursesKeys)
    if (mapped.code == code) return Input::ofKey(Key(mapped.key));
  if (code >= KEY_F(1) && code <= KEY_F(8)) return Input::ofKey(Key(keycode::f1 + code - KEY_F(1)));
  if (code == KEY_F(10)) return Input::ofAction(UiAction::openMenu);
  if (code == KEY_F(9)) return Input::ofAction(UiAction::findNext);
  if (code == KEY_F(11)) return Input::ofKey(Key(keycode::f11));
  if (code == KEY_F(12)) return Input::ofKey(Key(keycode::f12));
  const std::array<std::pair<int, std::int32_t>, 10> modifiedKeys = {{
      {modified.ctrlHome, keycode::ctrlHome},
      {modified.ctrlEnd, keycode::ctrlEnd},
      {modified.ctrlDelete, keycode::ctrlDelete},
      {modified.ctrlPageUp, keycode::ctrlPageUp},
      {modified.ctrlPageDown, keycode::ctrlPageDown},
      {modified.ctrlLeft, keycode::ctrlLeft},
      {modified.ctrlRight, keycode::ctrlRight},
      {modified.altDelete, keycode::altDelete},
      {modified.altUp, keycode::altUp},
      {modified.altDown, keycode::altDown},
  }};
  for (auto [terminalCode, key] : modifiedKeys)
    if (terminalCode >= 0 && terminalCode == code) return Input::ofKey(Key(key));
  if (code >= KEY_F(0) && code <= KEY_F(63))
    return Input::unknownKey(text::concat({"F", std::to_string(code - KEY_F(0))}));
  const char* name = keyname(code);
  return Input::unknownKey(name ? userKeyName(name) : text::concat({"#", std::to_string(code)}));
}

std::string userKeyName(std::string_view name) {
  for (auto [curses, user] : kShiftedKeys)
    if (name == curses) return std::string(user);
  if (name.size() > 2 && name.front() == 'k' && name.back() >= '2' && name.back() <= '8') {
    std::string_view base = name.substr(1, name.size() - 2);
    for (auto [curses, user] : kModifiedBases)
      if (base == curses)
        return std::string(kModifierPrefixes[static_cast<std::size_t>(name.back() - '2')]) + std::string(user);
  }
  // Any other key curses names: its name without the prefix, as a word ("KEY_BEG": "Beg").
  if (name.substr(0, 4) == "KEY_" && name.size() > 4) {
    std::string word(name.substr(4));
    for (std::size_t i = 1; i < word.size(); ++i)
      word[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
    return word;
  }
  return std::string(name);
}

std::optional<Input> translateAltKeyCode(int code) {
  if (code == KEY_BACKSPACE) return Input::ofKey(Key(keycode::altBackspace));
  if (code == KEY_DC) return Input::ofKey(Key(keycode::altDelete));
  if (code == KEY_UP) return Input::ofKey(Key(keycode::altUp));  // Escape and Up: Alt-Up where Alt sends Escape
  if (code == KEY_DOWN) return Input::ofKey(Key(keycode::altDown));
  return std::nullopt;
}

Input translateAlt(std::uint32_t character) {
  switch (character) {
    case 'm':
    case 'M':
      return Input::ofAction(UiAction::openMenu);
    case 'f':
    case 'F':
      return Input::ofAction(UiAction::fileMenu);
    case 'r':
    case 'R':
      return Input::ofAction(UiAction::recorderMenu);
    case 'd':
    case 'D':
      return Input::ofAction(UiAction::documentsMenu);
    case 'v':
    case 'V':
      return Input::ofAction(UiAction::viewMenu);
    case 'a':
    case 'A':
      return Input::ofAction(UiAction::macrosMenu);  // mAcros: Alt-M opens the menus
    case 'e':
    case 'E':
      return Input::ofAction(UiAction::editMenu);
    case 'j':
    case 'J':
      return Input::ofKey(Key(keycode::altJ));  // join lines
    case 'u':
    case 'U':
      return Input::ofKey(Key(keycode::altU));  // unmark the block
    case 'c':
    case 'C':
      return Input::ofKey(Key(keycode::altC));  // upper case
    case 'l':
    case 'L':
      return Input::ofKey(Key(keycode::altL));  // lower case
    case 't':
    case 'T':
      return Input::ofKey(Key(keycode::altT));  // title case
    case '+':
    case '=':
      return Input::ofKey(Key(keycode::altPlus));  // add 1 to the number
    case '-':
      return Input::ofKey(Key(keycode::altMinus));  // take 1 from it
    case 'p':
    case 'P':
      return Input::ofKey(Key(keycode::altP));  // paste above
    case 'b':
    case 'B':
      return Input::ofKey(Key(keycode::altB));  // mark a column block
    case 'g':
    case 'G':
      return Input::ofKey(Key(keycode::altG));  // join the block's lines
    case 'y':
    case 'Y':
      return Input::ofKey(Key(keycode::altY));  // the character above
    case 'n':
    case 'N':
      return Input::ofKey(Key(keycode::altN));  // the counter, not stepped
    case '1':
      return Input::ofKey(Key(keycode::alt1));  // the earlier recording, the second newest
    case '2':
      return Input::ofKey(Key(keycode::alt2));  // the next recent recording becomes the current one
    case '.':
      return Input::ofAction(UiAction::repeatCommandLine);
    case ',':
      return Input::ofAction(UiAction::repeatRun);
    case 8:
    case 127:
      return Input::ofKey(Key(keycode::altBackspace));  // Alt-Backspace: delete the word before
    default:
      return Input::unknownKey(
          "Alt-" + (character < 0x20 ? std::string("#") + std::to_string(character) : encodeUtf8(character)));
  }
}
