#include "editor/terminal/key_input.hh"

#include <curses.h>

#include <array>
#include <cctype>
#include <utility>

#include "editor/terminal/key_actions.hh"
#include "editor/text/strings.hh"
#include "editor/text/utf8.hh"

namespace {

// Every key of the terminal. A new key is one row here (and, for a key of
// the terminal's own, its handler in KeyActions); the help lists the named
// rows in this order, the hint line shows the hinted ones by rank.
constexpr KeyRow kKeys[] = {
    // Ctrl with a letter.
    sends(ctrl('C'), keycode::ctrlC),  // copy the block
    sends(ctrl('D'), keycode::ctrlD),  // duplicate the line
    sends(ctrl('E'), keycode::ctrlE),  // the character below
    runs(ctrl('F'), &KeyActions::find, "asks for a text and finds it (LOCATE)").hinted(5, "Ctrl-F find"),
    runs(ctrl('G'), &KeyActions::goToLine, "asks for a line number (or line:column) and goes there (GOTO)")
        .hinted(11, "Ctrl-G go to"),
    sends(ctrl('H'), keycode::backspace),
    sends(ctrl('I'), keycode::tab),
    sends(ctrl('J'), keycode::enter),
    sends(ctrl('K'), keycode::ctrlK),  // delete the line
    runs(ctrl('L'), &KeyActions::redraw, "draws the screen again"),
    sends(ctrl('M'), keycode::enter),
    runs(ctrl('N'), &KeyActions::nextDocument, "shows the next document").hinted(12, "Ctrl-N next document"),
    runs(ctrl('O'), &KeyActions::otherView, "goes to the other view"),
    runs(ctrl('P'), &KeyActions::previousDocument, "shows the previous document"),
    runs(ctrl('Q'), &KeyActions::exit, "leaves tarq (asks first about unsaved changes)").hinted(7, "Ctrl-Q exit"),
    runs(ctrl('R'), &KeyActions::replace, "asks for a text (Ctrl-R again: a pattern) and its replacement (CHANGE)")
        .hinted(10, "Ctrl-R replace"),
    runs(ctrl('T'), &KeyActions::showMessages, "shows the messages of this session, long ones whole")
        .hinted(14, "Ctrl-T messages"),
    runs(ctrl('U'), &KeyActions::clearLine, "empties the line of a prompt or the command line"),
    sends(ctrl('V'), keycode::ctrlV),  // paste
    runs(ctrl('W'), &KeyActions::splitView, "splits the window: a second view of the document"),
    sends(ctrl('X'), keycode::ctrlX),  // cut the block
    runs(ctrl('Y'), &KeyActions::redo, "does again what was undone (REDO)"),
    runs(ctrl('Z'), &KeyActions::undo, "undoes the last change (UNDO)").hinted(8, "Ctrl-Z undo"),
    sends(controlCharacter(27), keycode::escape).hinted(4, "Esc command"),
    sends(controlCharacter(127), keycode::backspace),

    // The function keys.
    sends(fn(1), keycode::f1).hinted(1, "F1 help"),
    sends(fn(2), keycode::f2).hinted(2, "F2 save"),
    sends(fn(3), keycode::f3).hinted(6, "F3 close"),
    sends(fn(4), keycode::f4),
    sends(fn(5), keycode::f5),
    sends(fn(6), keycode::f6),
    sends(fn(7), keycode::f7),
    sends(fn(8), keycode::f8),
    runs(fn(9), &KeyActions::findNext, "finds the last text again").hinted(9, "F9 next"),
    runs(fn(10), &KeyActions::openMenu, "opens the menus (Left and Right go from one to the next)")
        .hinted(3, "F10 menu"),
    sends(fn(11), keycode::f11),
    sends(fn(12), keycode::f12).hinted(13, "F12 play back"),

    // Keys curses knows by a code of its own.
    sends(cursesCode(KEY_UP), keycode::up),
    sends(cursesCode(KEY_DOWN), keycode::down),
    sends(cursesCode(KEY_LEFT), keycode::left),
    sends(cursesCode(KEY_RIGHT), keycode::right),
    sends(cursesCode(KEY_HOME), keycode::home),
    sends(cursesCode(KEY_END), keycode::end),
    sends(cursesCode(KEY_PPAGE), keycode::pageUp),
    sends(cursesCode(KEY_NPAGE), keycode::pageDown),
    sends(cursesCode(KEY_IC), keycode::insert),
    sends(cursesCode(KEY_DC), keycode::deleteKey),
    sends(cursesCode(KEY_BACKSPACE), keycode::backspace),
    sends(cursesCode(KEY_BTAB), keycode::backTab),
    sends(cursesCode(KEY_ENTER), keycode::padEnter),
    sends(cursesCode(KEY_PRINT), keycode::print),
    // Shift with the arrows, Home and End: a character block (S-Up and
    // S-Down are the terminals' scroll keys).
    sends(cursesCode(KEY_SLEFT), keycode::shiftLeft),
    sends(cursesCode(KEY_SRIGHT), keycode::shiftRight),
    sends(cursesCode(KEY_SR), keycode::shiftUp),
    sends(cursesCode(KEY_SF), keycode::shiftDown),
    sends(cursesCode(KEY_SHOME), keycode::shiftHome),
    sends(cursesCode(KEY_SEND), keycode::shiftEnd),
    // Codes that differ between terminals, looked up at start.
    sends(terminalCode(&ModifiedKeys::ctrlHome), keycode::ctrlHome),
    sends(terminalCode(&ModifiedKeys::ctrlEnd), keycode::ctrlEnd),
    sends(terminalCode(&ModifiedKeys::ctrlDelete), keycode::ctrlDelete),
    sends(terminalCode(&ModifiedKeys::ctrlPageUp), keycode::ctrlPageUp),
    sends(terminalCode(&ModifiedKeys::ctrlPageDown), keycode::ctrlPageDown),
    sends(terminalCode(&ModifiedKeys::ctrlLeft), keycode::ctrlLeft),
    sends(terminalCode(&ModifiedKeys::ctrlRight), keycode::ctrlRight),
    sends(terminalCode(&ModifiedKeys::altDelete), keycode::altDelete),
    sends(terminalCode(&ModifiedKeys::altUp), keycode::altUp),
    sends(terminalCode(&ModifiedKeys::altDown), keycode::altDown),

    // Alt with a letter (either case) or a sign.
    runs(alt('A'), &KeyActions::macrosMenu, "opens the Macros menu"),  // mAcros: Alt-M opens the menus
    sends(alt('B'), keycode::altB),                                    // mark a column block
    sends(alt('C'), keycode::altC),                                    // upper case
    runs(alt('D'), &KeyActions::documentsMenu, "opens the Documents menu"),
    runs(alt('E'), &KeyActions::editMenu, "opens the Edit menu"),
    runs(alt('F'), &KeyActions::fileMenu, "opens the File menu"),
    sends(alt('G'), keycode::altG),  // join the block's lines
    sends(alt('J'), keycode::altJ),  // join lines
    sends(alt('L'), keycode::altL),  // lower case
    runs(alt('M'), &KeyActions::openMenu, "opens the menus (Left and Right go from one to the next)"),
    sends(alt('N'), keycode::altN),  // the counter, not stepped
    sends(alt('P'), keycode::altP),  // paste above
    sends(alt('Q'), keycode::altQ),  // a query point
    runs(alt('R'), &KeyActions::recorderMenu, "opens the Recorder menu"),
    sends(alt('T'), keycode::altT),  // title case
    sends(alt('U'), keycode::altU),  // unmark the block
    runs(alt('V'), &KeyActions::viewMenu, "opens the View menu"),
    sends(alt('Y'), keycode::altY),     // the character above
    sends(alt('+'), keycode::altPlus),  // add 1 to the number
    sends(alt('='), keycode::altPlus),
    sends(alt('-'), keycode::altMinus),  // take 1 from it
    runs(alt('.'), &KeyActions::repeatCommandLine, "runs the last command line entered again (recorded as that line)"),
    runs(alt(','), &KeyActions::repeatRun,
         "runs the last playback, macro, REPEAT or ALL again, with its count or its lines (recorded as its command "
         "line)"),
    sends(alt('1'), keycode::alt1),                           // the earlier recording, the second newest
    sends(alt('2'), keycode::alt2),                           // the next recent recording becomes the current one
    sends(alt(127, "Alt-Backspace"), keycode::altBackspace),  // delete the word before
    sends(alt(8), keycode::altBackspace),
    // Escape and a key curses has a code for: Alt with it, where Alt sends Escape.
    sends(altCursesCode(KEY_DC, "Alt-Delete"), keycode::altDelete),
    sends(altCursesCode(KEY_UP, "Alt-Up"), keycode::altUp),
    sends(altCursesCode(KEY_DOWN, "Alt-Down"), keycode::altDown),
    sends(altCursesCode(KEY_BACKSPACE), keycode::altBackspace),
};

// Adding '@' (64) to a control code gives the character it is typed with: 1 becomes "Ctrl-A", 28
// becomes "Ctrl-\".
std::string controlName(std::uint32_t value) { return "Ctrl-" + std::string(1, static_cast<char>(value + '@')); }

// The row for a key arriving as `kind` with `value`, or null.
const KeyRow* rowFor(KeyArrival::Kind kind, std::uint32_t value) {
  for (const KeyRow& row : kKeys)
    if (row.arrives.kind == kind && row.arrives.value == value) return &row;
  return nullptr;
}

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

}  // namespace

std::span<const KeyRow> keyTable() { return kKeys; }

std::string KeyArrival::userName() const {
  if (!name.empty() || !named) return std::string(name);
  switch (kind) {
    case Kind::control:
      return controlName(value);
    case Kind::alt:
      return "Alt-" + std::string(1, static_cast<char>(std::toupper(static_cast<int>(value))));
    case Kind::function:
      return text::concat({"F", std::to_string(value)});
    case Kind::code:
    case Kind::altCode:
    case Kind::modified:
      break;
  }
  return {};
}

std::string encodeUtf8(std::uint32_t c) { return utf8::encode(c); }

Input translateKey(bool isKeyCode, std::uint32_t value, const ModifiedKeys& modified) {
  if (!isKeyCode) {
    if (value < 0x20 || value == 127) {
      const KeyRow* row = rowFor(KeyArrival::Kind::control, value);
      return row ? row->input() : Input::unknownKey(controlName(value));
    }
    if ((value >= 0xD800 && value < 0xE000) || value > 0x10FFFF)
      return Input::unknownKey(text::concat({"#", std::to_string(value)}));
    std::string text = encodeUtf8(value);
    return Input::ofKey(Key::forCharacter(text), text);
  }
  int code = static_cast<int>(value);
  if (code == KEY_RESIZE) return {Input::Kind::resize, {}, {}, {}, {}};
  for (const KeyRow& row : kKeys) {
    bool arrived =
        (row.arrives.kind == KeyArrival::Kind::code && static_cast<int>(row.arrives.value) == code) ||
        (row.arrives.kind == KeyArrival::Kind::function && KEY_F(static_cast<int>(row.arrives.value)) == code);
    if (arrived) return row.input();
  }
  for (const KeyRow& row : kKeys)
    if (row.arrives.kind == KeyArrival::Kind::modified) {
      int terminalCode = modified.*row.arrives.modified;
      if (terminalCode >= 0 && terminalCode == code) return row.input();
    }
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
  if (const KeyRow* row = rowFor(KeyArrival::Kind::altCode, static_cast<std::uint32_t>(code))) return row->input();
  return std::nullopt;
}

Input translateAlt(std::uint32_t character) {
  // A letter means the same in either case.
  std::uint32_t folded = character >= 'a' && character <= 'z' ? character - 'a' + 'A' : character;
  if (const KeyRow* row = rowFor(KeyArrival::Kind::alt, folded)) return row->input();
  std::string name = "Alt-";
  if (character < 0x20)
    name.append("#").append(std::to_string(character));
  else
    name += encodeUtf8(character);
  return Input::unknownKey(name);
}
