#include "editor/terminal/key_input.hh"
#include "editor/text/strings.hh"

#include <curses.h>

#include <array>
#include <cctype>
#include <utility>

#include "editor/text/utf8.hh"

namespace {

struct CodeKey {
  int code;
  std::int32_t key;
};

// Curses key codes with an editor key of their own.
constexpr std::array<CodeKey, 20> kCursesKeys = {{
    {KEY_UP, 315},    {KEY_DOWN, 317},     {KEY_LEFT, 314},  {KEY_RIGHT, 316}, {KEY_HOME, 313},
    {KEY_END, 312},   {KEY_PPAGE, 310},    {KEY_NPAGE, 311}, {KEY_IC, 318},    {KEY_DC, 319},
    {KEY_BACKSPACE, 304}, {KEY_BTAB, 306}, {KEY_ENTER, 309}, {KEY_PRINT, 322},
    // Shift with the arrows, Home and End: a character block (S-Up and
    // S-Down are the terminals' scroll keys).
    {KEY_SLEFT, 708}, {KEY_SRIGHT, 709},   {KEY_SR, 710},    {KEY_SF, 711},    {KEY_SHOME, 712},
    {KEY_SEND, 713},
}};

// Curses' short names of the keys that terminals send with modifiers.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kModifiedBases = {{
    {"UP", "Up"}, {"DN", "Down"}, {"LFT", "Left"}, {"RIT", "Right"}, {"HOM", "Home"},
    {"END", "End"}, {"IC", "Insert"}, {"DC", "Delete"}, {"NXT", "PageDown"}, {"PRV", "PageUp"},
}};
// The digit after the short name: xterm's modifier number.
constexpr std::array<std::string_view, 7> kModifierPrefixes = {"S-", "A-", "S-A-", "C-", "C-S-", "C-A-", "C-S-A-"};
// Curses' own names of shifted keys.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kShiftedKeys = {{
    {"KEY_SLEFT", "S-Left"}, {"KEY_SRIGHT", "S-Right"}, {"KEY_SR", "S-Up"}, {"KEY_SF", "S-Down"},
    {"KEY_SHOME", "S-Home"}, {"KEY_SEND", "S-End"}, {"KEY_SIC", "S-Insert"}, {"KEY_SDC", "S-Delete"},
    {"KEY_SPREVIOUS", "S-PageUp"}, {"KEY_SNEXT", "S-PageDown"},
}};

std::string controlName(std::uint32_t value) { return "Ctrl-" + std::string(1, static_cast<char>(value + '@')); }

Input controlKey(std::uint32_t value) {
  switch (value) {
    case 3: return Input::ofKey(Key(714));  // Ctrl-C: copy the block
    case 4: return Input::ofKey(Key(705));  // Ctrl-D: duplicate the line
    case 7: return Input::ofAction(UiAction::goToLine);
    case 8: return Input::ofKey(Key(keycode::backspace));
    case 9: return Input::ofKey(Key(305));
    case 10:
    case 13: return Input::ofKey(Key(keycode::enter));
    case 11: return Input::ofKey(Key(704));  // Ctrl-K: delete the line
    case 12: return Input::ofAction(UiAction::redraw);
    case 6: return Input::ofAction(UiAction::find);
    case 18: return Input::ofAction(UiAction::replace);
    case 14: return Input::ofAction(UiAction::nextDocument);
    case 15: return Input::ofAction(UiAction::otherView);
    case 16: return Input::ofAction(UiAction::previousDocument);
    case 17: return Input::ofAction(UiAction::exit);
    case 20: return Input::ofAction(UiAction::showMessages);
    case 21: return Input::ofAction(UiAction::clearLine);
    case 22: return Input::ofKey(Key(716));  // Ctrl-V: paste
    case 24: return Input::ofKey(Key(715));  // Ctrl-X: cut the block
    case 23: return Input::ofAction(UiAction::splitView);
    case 25: return Input::ofAction(UiAction::redo);
    case 26: return Input::ofAction(UiAction::undo);
    case 27: return Input::ofKey(Key(308));
    case 127: return Input::ofKey(Key(keycode::backspace));
    default: return Input::unknownKey(controlName(value));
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
  if (code >= KEY_F(1) && code <= KEY_F(8)) return Input::ofKey(Key(324 + code - KEY_F(1)));
  if (code == KEY_F(10)) return Input::ofAction(UiAction::openMenu);
  if (code == KEY_F(9)) return Input::ofAction(UiAction::findNext);
  if (code == KEY_F(11)) return Input::ofKey(Key(334));
  if (code == KEY_F(12)) return Input::ofKey(Key(335));
  const std::array<std::pair<int, std::int32_t>, 8> modifiedKeys = {{{modified.ctrlHome, 618},
                                                                     {modified.ctrlEnd, 620},
                                                                     {modified.ctrlDelete, 623},
                                                                     {modified.ctrlPageUp, 320},
                                                                     {modified.ctrlPageDown, 321},
                                                                     {modified.ctrlLeft, 700},
                                                                     {modified.ctrlRight, 701},
                                                                     {modified.altDelete, 703}}};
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
    for (std::size_t i = 1; i < word.size(); ++i) word[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
    return word;
  }
  return std::string(name);
}

std::optional<Input> translateAltKeyCode(int code) {
  if (code == KEY_BACKSPACE) return Input::ofKey(Key(702));
  if (code == KEY_DC) return Input::ofKey(Key(703));
  return std::nullopt;
}

Input translateAlt(std::uint32_t character) {
  switch (character) {
    case 'm': case 'M': return Input::ofAction(UiAction::openMenu);
    case 'f': case 'F': return Input::ofAction(UiAction::fileMenu);
    case 'r': case 'R': return Input::ofAction(UiAction::recorderMenu);
    case 'd': case 'D': return Input::ofAction(UiAction::documentsMenu);
    case 'v': case 'V': return Input::ofAction(UiAction::viewMenu);
    case 'a': case 'A': return Input::ofAction(UiAction::macrosMenu);  // mAcros: Alt-M opens the menus
    case 'j': case 'J': return Input::ofKey(Key(706));  // join lines
    case 'u': case 'U': return Input::ofKey(Key(717));  // unmark the block
    case 'c': case 'C': return Input::ofKey(Key(740));  // upper case
    case 'l': case 'L': return Input::ofKey(Key(741));  // lower case
    case 't': case 'T': return Input::ofKey(Key(742));  // title case
    case '+': case '=': return Input::ofKey(Key(743));  // add 1 to the number
    case '-': return Input::ofKey(Key(744));            // take 1 from it
    case 'p': case 'P': return Input::ofKey(Key(745));  // paste above
    case 'b': case 'B': return Input::ofKey(Key(746));  // mark a column block
    case 8: case 127: return Input::ofKey(Key(702));    // Alt-Backspace: delete the word before
    default: return Input::unknownKey("Alt-" + (character < 0x20 ? std::string("#") + std::to_string(character)
                                                                  : encodeUtf8(character)));
  }
}
