#include "editor/keys/key.hh"

#include <climits>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "editor/text/strings.hh"
#include "editor/text/utf8.hh"

namespace {

struct SpecialKey {
  std::int32_t code;
  const char* name;
  const char* primitive;  // empty: the key runs `command` instead
  const char* command;
};

// Keys whose primitive cannot be recorded still do something useful, through
// a command line; their binding text is that command line (or the key name
// for paging) so that a recorder can say which key it skipped.
constexpr SpecialKey kSpecialKeys[] = {
    {304, "Backspace", "rubout", ""},
    {305, "Tab", "nexttab", ""},
    {306, "BackTab", "previoustab", ""},
    {307, "Enter", "newline", ""},
    {308, "Escape", "togglecommand", ""},
    {309, "PadEnter", "newline", ""},
    {310, "PageUp", "", "PRIMITIVE PAGEUP"},
    {311, "PageDown", "", "PRIMITIVE PAGEDOWN"},
    {312, "End", "endline", ""},
    {313, "Home", "beginline", ""},
    {314, "Left", "cursorleft", ""},
    {315, "Up", "cursorup", ""},
    {316, "Right", "cursorright", ""},
    {317, "Down", "cursordown", ""},
    {318, "Insert", "toggleinsert", ""},
    {319, "Delete", "deletechar", ""},
    {320, "C-PageUp", "", "TOP"},
    {321, "C-PageDown", "", "BOTTOM"},
    {322, "Print", "", "SAVE"},
    {323, "Click", "setcursor", ""},
    {324, "F1", "", "HELP"},
    {325, "F2", "", "SAVE"},
    {326, "F3", "", "QUIT"},
    {327, "F4", "", "SPLITJOIN"},
    {328, "F5", "", "PRIMITIVE TRUNCATE"},
    {329, "F6", "", "BLOCK MARK ELEMENT"},
    {330, "F7", "", "BLOCK DELETE"},
    {331, "F8", "", "MSG F8 has no function of its own: give it one with: SET action.331 COMMAND"},
    {334, "F11", "", "COUNTER"},
    {335, "F12", "", "RECORD /p"},
    {376, "C-Escape", "togglecommand", ""},
    {465, "Prefix", "toggleprefix", ""},
    {618, "C-Home", "beginelement", ""},
    {620, "C-End", "endelement", ""},
    {623, "C-Delete", "truncate", ""},
    // Words, lines and blocks: editor commands, so a recording writes their command line.
    {700, "C-Left", "", "WORD LEFT"},
    {701, "C-Right", "", "WORD RIGHT"},
    {702, "A-Backspace", "", "DELETEWORD LEFT"},
    {703, "A-Delete", "", "DELETEWORD RIGHT"},
    {704, "C-K", "", "DELETELINE"},
    {705, "C-D", "", "DUPLICATE"},
    {706, "A-J", "", "JOIN"},
    {707, "C-G", "", "GOTO"},
    {708, "S-Left", "", "BLOCK EXTEND LEFT"},
    {709, "S-Right", "", "BLOCK EXTEND RIGHT"},
    {710, "S-Up", "", "BLOCK EXTEND UP"},
    {711, "S-Down", "", "BLOCK EXTEND DOWN"},
    {712, "S-Home", "", "BLOCK EXTEND HOME"},
    {713, "S-End", "", "BLOCK EXTEND END"},
    {714, "C-C", "", "BLOCK COPY"},
    {715, "C-X", "", "BLOCK CUT"},
    {716, "C-V", "", "BLOCK PASTE"},
    {717, "A-U", "", "BLOCK UNMARK"},
    // Case, numbers and pasting above: commands too, so a macro does what the key did.
    {740, "A-C", "", "CASE UPPER"},
    {741, "A-L", "", "CASE LOWER"},
    {742, "A-T", "", "CASE TITLE"},
    {743, "A-Plus", "", "NUMBER +1"},
    {744, "A-Minus", "", "NUMBER -1"},
    {745, "A-P", "", "BLOCK PASTE ABOVE"},
    {746, "A-B", "", "BLOCK MARK COLUMN"},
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
  // Appended, not "#" + text: GCC 12's -O2 warns (-Wrestrict) on a literal
  // prepended to a temporary string.
  std::string text = "#";
  return text.append(std::to_string(code_));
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

std::string Key::defaultCommand() const {
  const SpecialKey* key = special(code_);
  return key ? key->command : "";
}
