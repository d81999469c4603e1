/*
 * Translates between key codes, the names people and scripts write, and what a key does when it
 * keeps its own function. One constant table, searched row by row by code or by name, holds the
 * special keys; a code outside it is read as a character of one byte or of two bytes packed
 * together. fromName and name are the two directions, with "#" and the number for codes that have
 * no better name. The default action comes from findKeyPrimitive or from the table's command line,
 * and defaultBindingText puts the two in order.
 */
#include "editor/keys/key.hh"

#include <algorithm>
#include <charconv>
#include <climits>
#include <utility>

#include "editor/text/strings.hh"
#include "editor/text/utf8.hh"
#include "host/ascii_case.hh"

namespace {

// One row of the table below. Its texts are string literals, so a pointer to a row or to its texts
// stays good for the whole run.
struct SpecialKey {
  std::int32_t code;
  const char* name;
  const char* command;  // empty: the key does its primitive (host/key_codes.hh)
  const char* does;     // what the key does, in the user's words (the help); may be null
};

// Keys whose primitive cannot be recorded still do something useful, through
// a command line; their binding text is that command line (or the key name
// for paging) so that a recorder can say which key it skipped.
constexpr SpecialKey kSpecialKeys[] = {
    {keycode::backspace, "Backspace", "", "deletes the character before the cursor"},
    {keycode::tab, "Tab", "", "types a tab (or blanks to the next tab stop)"},
    {keycode::backTab, "BackTab", "", "goes back to the previous tab stop"},
    {keycode::enter, "Enter", "", "splits the line at the cursor (a new line)"},
    {keycode::escape, "Escape", "", "goes to the command line and back"},
    {keycode::padEnter, "PadEnter", "", "splits the line at the cursor (a new line)"},
    {keycode::pageUp, "PageUp", "PRIMITIVE PAGEUP", "shows the page above"},
    {keycode::pageDown, "PageDown", "PRIMITIVE PAGEDOWN", "shows the page below"},
    {keycode::end, "End", "", "goes to the end of the line"},
    {keycode::home, "Home", "", "goes to the start of the line"},
    {keycode::left, "Left", "", "moves the cursor left"},
    {keycode::up, "Up", "", "moves the cursor up"},
    {keycode::right, "Right", "", "moves the cursor right"},
    {keycode::down, "Down", "", "moves the cursor down"},
    {keycode::insert, "Insert", "", "switches between inserting and replacing"},
    {keycode::deleteKey, "Delete", "", "deletes the character at the cursor"},
    {keycode::ctrlPageUp, "C-PageUp", "TOP", "goes to the first line"},
    {keycode::ctrlPageDown, "C-PageDown", "BOTTOM", "goes to the last line"},
    {keycode::print, "Print", "SAVE", "saves the document"},
    {keycode::click, "Click", "", "places the cursor where the mouse was clicked"},
    {keycode::f1, "F1", "HELP", "shows this help"},
    {keycode::f2, "F2", "SAVE", "saves the document"},
    {keycode::f3, "F3", "QUIT", "closes the document"},
    {keycode::f4, "F4", "SPLITJOIN", "splits the line at the cursor, or joins the next line at its end"},
    {keycode::f5, "F5", "PRIMITIVE TRUNCATE", "deletes from the cursor to the end of the line"},
    {keycode::f6, "F6", "BLOCK MARK ELEMENT", "marks a block of lines"},
    {keycode::f7, "F7", "BLOCK DELETE", "deletes the block"},
    {keycode::f8, "F8", "MSG F8 has no function of its own: give it one with: SET action.331 COMMAND",
     "nothing until you bind it: SET action.331 COMMAND"},
    {keycode::f11, "F11", "COUNTER", "types the macro counter and steps it"},
    {keycode::f12, "F12", "RECORD /p", "plays the recording back once"},
    {keycode::ctrlEscape, "C-Escape", "", "goes to the command line and back"},
    {keycode::prefix, "Prefix", "", "switches the line prefix area on and off"},
    {keycode::ctrlHome, "C-Home", "", "goes to the start of the document"},
    {keycode::ctrlEnd, "C-End", "", "goes to the end of the document"},
    {keycode::ctrlDelete, "C-Delete", "", "deletes from the cursor to the end of the line"},
    // Words, lines and blocks: editor commands, so a recording writes their command line.
    {keycode::ctrlLeft, "C-Left", "WORD LEFT", "goes one word left"},
    {keycode::ctrlRight, "C-Right", "WORD RIGHT", "goes one word right"},
    {keycode::altBackspace, "A-Backspace", "DELETEWORD LEFT", "deletes the word before the cursor"},
    {keycode::altDelete, "A-Delete", "DELETEWORD RIGHT", "deletes the word after the cursor"},
    {keycode::ctrlK, "C-K", "DELETELINE", "deletes the line"},
    {keycode::ctrlD, "C-D", "DUPLICATE", "duplicates the line"},
    {keycode::altJ, "A-J", "JOIN", "joins the next line to this one"},
    {keycode::ctrlG, "C-G", "GOTO", "asks for a line number and goes there"},
    {keycode::shiftLeft, "S-Left", "BLOCK EXTEND LEFT", "extends the character block left"},
    {keycode::shiftRight, "S-Right", "BLOCK EXTEND RIGHT", "extends the character block right"},
    {keycode::shiftUp, "S-Up", "BLOCK EXTEND UP", "extends the character block up"},
    {keycode::shiftDown, "S-Down", "BLOCK EXTEND DOWN", "extends the character block down"},
    {keycode::shiftHome, "S-Home", "BLOCK EXTEND HOME", "extends the character block to the start of the line"},
    {keycode::shiftEnd, "S-End", "BLOCK EXTEND END", "extends the character block to the end of the line"},
    {keycode::ctrlC, "C-C", "BLOCK COPY", "copies the block"},
    {keycode::ctrlX, "C-X", "BLOCK CUT", "cuts the block"},
    {keycode::ctrlV, "C-V", "BLOCK PASTE", "pastes the block"},
    {keycode::altU, "A-U", "BLOCK UNMARK", "unmarks the block"},
    // Case, numbers and pasting above: commands too, so a macro does what the key did.
    {keycode::altC, "A-C", "CASE UPPER", "makes the block, or the word at the cursor, upper case"},
    {keycode::altL, "A-L", "CASE LOWER", "makes the block, or the word at the cursor, lower case"},
    {keycode::altT, "A-T", "CASE TITLE", "gives the block, or the word at the cursor, title case"},
    {keycode::altPlus, "A-Plus", "NUMBER +1", "adds 1 to the number at or after the cursor"},
    {keycode::altMinus, "A-Minus", "NUMBER -1", "takes 1 from the number at or after the cursor"},
    {keycode::altP, "A-P", "BLOCK PASTE ABOVE", "pastes the block above the line (before the cursor)"},
    {keycode::altB, "A-B", "BLOCK MARK COLUMN", "marks a corner of a column block"},
    {keycode::altUp, "A-Up", "MOVE UP", "moves the line (or the block the cursor is in) up"},
    {keycode::altDown, "A-Down", "MOVE DOWN", "moves the line (or the block the cursor is in) down"},
    {keycode::altG, "A-G", "JOIN BLOCK", "joins every line of the block into one"},
    {keycode::altY, "A-Y", "COPYCHAR ABOVE", "types the character above the cursor"},
    {keycode::ctrlE, "C-E", "COPYCHAR BELOW", "types the character below the cursor"},
    {keycode::altN, "A-N", "COUNTER SHOW", "types the macro counter without stepping it"},
    {keycode::alt1, "A-1", "RECORD /older 1", "plays earlier recording 1 back (the one before the last)"},
    {keycode::alt2, "A-2", "RECORD /cycle", "makes earlier recording 1 the current one (the current one goes last)"},
    {keycode::altQ, "A-Q", "QUERY", "marks a query point: a playback or macro run stops there and asks"},
};

// Null means that the code has no row, which callers take as a character or a code without a name.
const SpecialKey* special(std::int32_t code) {
  for (const SpecialKey& key : kSpecialKeys)
    if (key.code == code) return &key;
  return nullptr;
}

// A two-byte character's code: lead byte in the low byte. Asked on every
// keystroke, so it reads the two bytes in place: a lead byte that starts a
// two-byte sequence (not overlong) and one continuation byte.
bool isWideCode(std::int32_t code) {
  // Codes past 0xFFFF would leave more than one byte in trail, and negative ones would turn into
  // large unsigned values.
  if (code < keycode::firstWide || code > 0xFFFF) return false;
  // Example: "é" is the bytes C3 A9, so its code is 0xA9C3 (43459), which gives lead C3 and trail
  // A9.
  unsigned lead = static_cast<unsigned>(code) & 0xFF;
  unsigned trail = static_cast<unsigned>(code) >> 8;
  // C0 and C1 could only start overlong forms and E0 starts three bytes; a continuation byte has
  // 10 as its top two bits.
  return lead >= 0xC2 && lead <= 0xDF && (trail & 0xC0) == 0x80;
}

// Case does not count, so "f1" and "c-k" are found as well as "F1" and "C-K".
const SpecialKey* specialNamed(std::string_view name) {
  for (const SpecialKey& key : kSpecialKeys)
    if (ascii::equalIgnoreCase(name, key.name)) return &key;
  return nullptr;
}

// The table's short name for a key as the help and docs/keys.md write it
// for a person ("Alt-N", "Ctrl-K", "Shift-Left", "Alt-+"); empty when the
// name has no such modifier.
std::string shortModifierName(std::string_view name) {
  static constexpr std::pair<std::string_view, std::string_view> kModifiers[] = {
      {"Alt-", "A-"}, {"Ctrl-", "C-"}, {"Shift-", "S-"}};
  for (auto [written, table] : kModifiers) {
    // Something must follow the modifier: "Alt-" alone is passed over.
    if (name.size() <= written.size() || !ascii::equalIgnoreCase(name.substr(0, written.size()), written)) continue;
    // Kept in the case it was written in, since specialNamed ignores case: "ctrl-k" becomes "C-k"
    // and still finds "C-K".
    std::string_view rest = name.substr(written.size());
    // The table spells these two keys out, so "Alt-+" and "Alt-=" both become "A-Plus". Only Alt
    // has such rows; "Ctrl-+" stays "C-+" and finds none.
    if (table == "A-" && (rest == "+" || rest == "=")) rest = "Plus";
    if (table == "A-" && rest == "-") rest = "Minus";
    // One modifier is translated, the first: "Ctrl-Shift-Left" becomes "C-Shift-Left", which no
    // row carries.
    return text::concat({table, rest});
  }
  return {};
}

}  // namespace

std::vector<Key> Key::specialKeys() {
  std::vector<Key> keys;
  for (const SpecialKey& key : kSpecialKeys) keys.emplace_back(key.code);
  // The table is grouped by what the keys do, so code order has to be made here.
  std::sort(keys.begin(), keys.end(), [](Key a, Key b) { return a.code() < b.code(); });
  return keys;
}

Key Key::forCharacter(std::string_view character) {
  // Through unsigned char, because a plain char may be signed and a byte above 0x7F would then
  // give a negative code.
  if (character.size() == 1) return Key(static_cast<unsigned char>(character[0]));
  // Only the length is looked at: the caller must pass one whole character.
  if (character.size() == 2) return Key(static_cast<std::int32_t>(utf8::pack(character)));
  // Longer characters share this one code, so their keys compare equal whatever the text was. An
  // empty string ends here too.
  return Key(keycode::longCharacter);
}

std::optional<Key> Key::fromName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  // The name as given is tried before its long form, and both before single characters, so a row
  // of the table wins.
  const SpecialKey* special = specialNamed(name);
  if (!special) {
    std::string shortName = shortModifierName(name);
    if (!shortName.empty()) special = specialNamed(shortName);
  }
  if (special) return Key(special->code);
  if (ascii::equalIgnoreCase(name, "Space")) return Key(' ');
  // A lone "#" is not a number form: it falls through to the character, the same key as "#35".
  if (name.size() > 1 && name[0] == '#') {
    // The bounds keep the cast below within 32 bits and rule out negative codes.
    auto code = text::parseNumber(name.substr(1), 0, INT32_MAX);
    if (!code) return std::nullopt;
    return Key(static_cast<std::int32_t>(*code));
  }
  bool valid = false;
  auto characters = utf8::characters(name, &valid);
  // Exactly one well-formed character is accepted; "ab" or broken UTF-8 names no key.
  if (valid && characters.size() == 1) return forCharacter(characters[0]);
  return std::nullopt;
}

std::string Key::name() const {
  if (const SpecialKey* key = special(code_)) return key->name;
  // A blank would be invisible in a list or a script; fromName reads the word back.
  if (code_ == ' ') return "Space";
  // Printable ASCII only: control codes and 127 go on to the number form, so code 7 without a row
  // is "#7".
  if (code_ > ' ' && code_ < 127) return std::string(1, static_cast<char>(code_));
  if (isWideCode(code_)) return utf8::unpack(static_cast<std::uint32_t>(code_));
  return text::concat({"#", std::to_string(code_)});
}

// Goes by the code alone and never asks the table, so code that must tell special keys apart looks
// there first, as defaultBindingText does.
bool Key::isCharacter() const { return (code_ >= 0 && code_ <= keycode::longCharacter) || isWideCode(code_); }

std::string Key::characterText() const {
  // Strictly below longCharacter, where isCharacter includes it: that code stands for no
  // particular text, so it ends at the empty string.
  if (code_ >= 0 && code_ < keycode::longCharacter) return std::string(1, static_cast<char>(code_));
  if (isWideCode(code_)) return utf8::unpack(static_cast<std::uint32_t>(code_));
  return {};
}

std::string Key::primitive() const {
  // Null when the key has no primitive; the empty string returned then is what sends
  // defaultBindingText on to the table.
  const KeyPrimitive* key = findKeyPrimitive(code_);
  return key ? std::string(key->primitive) : std::string();
}

std::string Key::defaultBindingText() const {
  const SpecialKey* key = special(code_);
  // Without a row the binding is the character itself, which is empty for the long-character code.
  if (!key) return isCharacter() ? characterText() : std::string();
  // A primitive goes before the row's command.
  if (std::string own = primitive(); !own.empty()) return own;
  // Paging keys report their name here, while defaultCommand gives the line to run: "PageUp"
  // against "PRIMITIVE PAGEUP".
  if (code_ == keycode::pageUp || code_ == keycode::pageDown) return key->name;
  return key->command;
}

std::string Key::description() const {
  const SpecialKey* key = special(code_);
  // does may be null, and a std::string must not be built from a null pointer.
  return key && key->does ? key->does : "";
}

std::string Key::defaultCommand() const {
  const SpecialKey* key = special(code_);
  // Empty both for a code without a row and for a row whose key works by its primitive, such as
  // Enter.
  return key ? key->command : "";
}
