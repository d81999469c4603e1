#include "editor/keys/key.hh"

#include <climits>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "editor/text/strings.hh"
#include "editor/text/utf8.hh"
#include "editor/text/strings.hh"

namespace {

struct SpecialKey {
  std::int32_t code;
  const char* name;
  const char* primitive;  // empty: the key runs `command` instead
  const char* command;
  const char* does;  // what the key does, in the user's words (the help); may be null
};

// Keys whose primitive cannot be recorded still do something useful, through
// a command line; their binding text is that command line (or the key name
// for paging) so that a recorder can say which key it skipped.
constexpr SpecialKey kSpecialKeys[] = {
    {304, "Backspace", "rubout", "", "deletes the character before the cursor"},
    {305, "Tab", "nexttab", "", "types a tab (or blanks to the next tab stop)"},
    {306, "BackTab", "previoustab", "", "goes back to the previous tab stop"},
    {307, "Enter", "newline", "", "splits the line at the cursor (a new line)"},
    {308, "Escape", "togglecommand", "", "goes to the command line and back"},
    {309, "PadEnter", "newline", "", "splits the line at the cursor (a new line)"},
    {310, "PageUp", "", "PRIMITIVE PAGEUP", "shows the page above"},
    {311, "PageDown", "", "PRIMITIVE PAGEDOWN", "shows the page below"},
    {312, "End", "endline", "", "goes to the end of the line"},
    {313, "Home", "beginline", "", "goes to the start of the line"},
    {314, "Left", "cursorleft", "", "moves the cursor left"},
    {315, "Up", "cursorup", "", "moves the cursor up"},
    {316, "Right", "cursorright", "", "moves the cursor right"},
    {317, "Down", "cursordown", "", "moves the cursor down"},
    {318, "Insert", "toggleinsert", "", "switches between inserting and replacing"},
    {319, "Delete", "deletechar", "", "deletes the character at the cursor"},
    {320, "C-PageUp", "", "TOP", "goes to the first line"},
    {321, "C-PageDown", "", "BOTTOM", "goes to the last line"},
    {322, "Print", "", "SAVE", "saves the document"},
    {323, "Click", "setcursor", "", "places the cursor where the mouse was clicked"},
    {324, "F1", "", "HELP", "shows this help"},
    {325, "F2", "", "SAVE", "saves the document"},
    {326, "F3", "", "QUIT", "closes the document"},
    {327, "F4", "", "SPLITJOIN", "splits the line at the cursor, or joins the next line at its end"},
    {328, "F5", "", "PRIMITIVE TRUNCATE", "deletes from the cursor to the end of the line"},
    {329, "F6", "", "BLOCK MARK ELEMENT", "marks a block of lines"},
    {330, "F7", "", "BLOCK DELETE", "deletes the block"},
    {331, "F8", "", "MSG F8 has no function of its own: give it one with: SET action.331 COMMAND",
     "nothing until you bind it: SET action.331 COMMAND"},
    {334, "F11", "", "COUNTER", "types the macro counter and steps it"},
    {335, "F12", "", "RECORD /p", "plays the recording back once"},
    {376, "C-Escape", "togglecommand", "", "goes to the command line and back"},
    {465, "Prefix", "toggleprefix", "", "switches the line prefix area on and off"},
    {618, "C-Home", "beginelement", "", "goes to the start of the document"},
    {620, "C-End", "endelement", "", "goes to the end of the document"},
    {623, "C-Delete", "truncate", "", "deletes from the cursor to the end of the line"},
    // Words, lines and blocks: editor commands, so a recording writes their command line.
    {700, "C-Left", "", "WORD LEFT", "goes one word left"},
    {701, "C-Right", "", "WORD RIGHT", "goes one word right"},
    {702, "A-Backspace", "", "DELETEWORD LEFT", "deletes the word before the cursor"},
    {703, "A-Delete", "", "DELETEWORD RIGHT", "deletes the word after the cursor"},
    {704, "C-K", "", "DELETELINE", "deletes the line"},
    {705, "C-D", "", "DUPLICATE", "duplicates the line"},
    {706, "A-J", "", "JOIN", "joins the next line to this one"},
    {707, "C-G", "", "GOTO", "asks for a line number and goes there"},
    {708, "S-Left", "", "BLOCK EXTEND LEFT", "extends the character block left"},
    {709, "S-Right", "", "BLOCK EXTEND RIGHT", "extends the character block right"},
    {710, "S-Up", "", "BLOCK EXTEND UP", "extends the character block up"},
    {711, "S-Down", "", "BLOCK EXTEND DOWN", "extends the character block down"},
    {712, "S-Home", "", "BLOCK EXTEND HOME", "extends the character block to the start of the line"},
    {713, "S-End", "", "BLOCK EXTEND END", "extends the character block to the end of the line"},
    {714, "C-C", "", "BLOCK COPY", "copies the block"},
    {715, "C-X", "", "BLOCK CUT", "cuts the block"},
    {716, "C-V", "", "BLOCK PASTE", "pastes the block"},
    {717, "A-U", "", "BLOCK UNMARK", "unmarks the block"},
    // Case, numbers and pasting above: commands too, so a macro does what the key did.
    {740, "A-C", "", "CASE UPPER", "makes the block, or the word at the cursor, upper case"},
    {741, "A-L", "", "CASE LOWER", "makes the block, or the word at the cursor, lower case"},
    {742, "A-T", "", "CASE TITLE", "gives the block, or the word at the cursor, title case"},
    {743, "A-Plus", "", "NUMBER +1", "adds 1 to the number at or after the cursor"},
    {744, "A-Minus", "", "NUMBER -1", "takes 1 from the number at or after the cursor"},
    {745, "A-P", "", "BLOCK PASTE ABOVE", "pastes the block above the line (before the cursor)"},
    {746, "A-B", "", "BLOCK MARK COLUMN", "marks a corner of a column block"},
};

const SpecialKey* special(std::int32_t code) {
  for (const SpecialKey& key : kSpecialKeys)
    if (key.code == code) return &key;
  return nullptr;
}

bool equalIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A two-byte character's code: lead byte in the low byte. Asked on every
// keystroke, so it reads the two bytes in place: a lead byte that starts a
// two-byte sequence (not overlong) and one continuation byte.
bool isWideCode(std::int32_t code) {
  if (code < keycode::firstWide || code > 0xFFFF) return false;
  unsigned lead = static_cast<unsigned>(code) & 0xFF;
  unsigned trail = static_cast<unsigned>(code) >> 8;
  return lead >= 0xC2 && lead <= 0xDF && (trail & 0xC0) == 0x80;
}

}  // namespace

std::vector<Key> Key::specialKeys() {
  std::vector<Key> keys;
  for (const SpecialKey& key : kSpecialKeys) keys.emplace_back(key.code);
  std::sort(keys.begin(), keys.end(), [](Key a, Key b) { return a.code() < b.code(); });
  return keys;
}

Key Key::forCharacter(std::string_view character) {
  if (character.size() == 1) return Key(static_cast<unsigned char>(character[0]));
  if (character.size() == 2) return Key(static_cast<std::int32_t>(utf8::pack(character)));
  return Key(keycode::longCharacter);
}

std::optional<Key> Key::fromName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  for (const SpecialKey& key : kSpecialKeys)
    if (equalIgnoreCase(name, key.name)) return Key(key.code);
  if (equalIgnoreCase(name, "Space")) return Key(' ');
  if (name.size() > 1 && name[0] == '#') {
    auto code = text::parseNumber(name.substr(1), 0, INT32_MAX);
    if (!code) return std::nullopt;
    return Key(static_cast<std::int32_t>(*code));
  }
  bool valid = false;
  auto characters = utf8::characters(name, &valid);
  if (valid && characters.size() == 1) return forCharacter(characters[0]);
  return std::nullopt;
}

std::string Key::name() const {
  if (const SpecialKey* key = special(code_)) return key->name;
  if (code_ == ' ') return "Space";
  if (code_ > ' ' && code_ < 127) return std::string(1, static_cast<char>(code_));
  if (isWideCode(code_)) return utf8::unpack(static_cast<std::uint32_t>(code_));
  return text::concat({"#", std::to_string(code_)});
}

bool Key::isCharacter() const { return (code_ >= 0 && code_ <= keycode::longCharacter) || isWideCode(code_); }

std::string Key::characterText() const {
  if (code_ >= 0 && code_ < keycode::longCharacter) return std::string(1, static_cast<char>(code_));
  if (isWideCode(code_)) return utf8::unpack(static_cast<std::uint32_t>(code_));
  return {};
}

std::string Key::primitive() const {
  const SpecialKey* key = special(code_);
  return key ? key->primitive : "";
}

std::string Key::defaultBindingText() const {
  const SpecialKey* key = special(code_);
  if (!key) return isCharacter() ? characterText() : std::string();
  if (*key->primitive) return key->primitive;
  if (code_ == keycode::pageUp || code_ == keycode::pageDown) return key->name;
  return key->command;
}

std::string Key::description() const {
  const SpecialKey* key = special(code_);
  return key && key->does ? key->does : "";
}

std::string Key::defaultCommand() const {
  const SpecialKey* key = special(code_);
  return key ? key->command : "";
}
