#include "editor/keys/key_table.hh"

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/keys/key.hh"
#include "editor/text/utf8.hh"

namespace {

struct KeyCase {
  const char* name;
  std::int32_t code;
  const char* primitive;
  const char* bindingText;
};

// Codes and primitives the recorder's table relies on, and the character codes.
const KeyCase kKeys[] = {
    {"Backspace", 304, "rubout", "rubout"},
    {"Tab", 305, "nexttab", "nexttab"},
    {"BackTab", 306, "previoustab", "previoustab"},
    {"Enter", 307, "newline", "newline"},
    {"Escape", 308, "togglecommand", "togglecommand"},
    {"PadEnter", 309, "newline", "newline"},
    {"PageUp", 310, "", "PageUp"},
    {"PageDown", 311, "", "PageDown"},
    {"End", 312, "endline", "endline"},
    {"Home", 313, "beginline", "beginline"},
    {"Left", 314, "cursorleft", "cursorleft"},
    {"Up", 315, "cursorup", "cursorup"},
    {"Right", 316, "cursorright", "cursorright"},
    {"Down", 317, "cursordown", "cursordown"},
    {"Insert", 318, "toggleinsert", "toggleinsert"},
    {"Delete", 319, "deletechar", "deletechar"},
    {"C-PageUp", 320, "", "TOP"},
    {"Print", 322, "", "SAVE"},
    {"Click", 323, "setcursor", "setcursor"},
    {"F1", 324, "", nullptr},
    {"F8", 331, "", nullptr},
    {"C-Escape", 376, "togglecommand", "togglecommand"},
    {"Prefix", 465, "toggleprefix", "toggleprefix"},
    {"C-Home", 618, "beginelement", "beginelement"},
    {"C-End", 620, "endelement", "endelement"},
    {"C-Delete", 623, "truncate", "truncate"},
    {"a", 97, "", "a"},
    {"Space", 32, "", " "},
    {"#7", 7, "", "\a"},
    {"é", 0xA9C3, "", "é"},
    {"#256", 256, "", ""},
};

TEST(KeyTable, NamesCodesAndPrimitivesRoundTrip) {
  for (const KeyCase& expected : kKeys) {
    SCOPED_TRACE(expected.name);
    auto key = Key::fromName(expected.name);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->code(), expected.code);
    EXPECT_EQ(key->name(), expected.name);
    EXPECT_EQ(key->primitive(), expected.primitive);
    KeyTable table;
    if (expected.bindingText)
      EXPECT_EQ(table.keyText(*key), expected.bindingText);
    else
      EXPECT_FALSE(table.keyText(*key).empty());  // function keys say what they do
  }
}

TEST(KeyTable, NamesCompareWithoutCaseAndBadNamesAreRefused) {
  EXPECT_EQ(Key::fromName("pageup"), Key(310));
  EXPECT_EQ(Key::fromName("SPACE"), Key(' '));
  for (const char* bad : {"", "ab", "##", "#-1", "#12x", "NoSuchKey", "\xC3"}) EXPECT_FALSE(Key::fromName(bad)) << bad;
}

// A prompt that asks for a key ("Bind recording to key...") takes the names
// the help and docs/keys.md write for a person as well as the table's own.
TEST(KeyTable, NamesAsAPersonWritesThemAreTheTablesKeys) {
  struct Written {
    const char* name;
    const char* tableName;
  };
  for (auto [name, tableName] : std::initializer_list<Written>{{"Alt-N", "A-N"},
                                                               {"alt-1", "A-1"},
                                                               {"Ctrl-K", "C-K"},
                                                               {"Ctrl-PageUp", "C-PageUp"},
                                                               {"Shift-Left", "S-Left"},
                                                               {"Alt-Backspace", "A-Backspace"},
                                                               {"Alt-+", "A-Plus"},
                                                               {"Alt-=", "A-Plus"},
                                                               {"Alt--", "A-Minus"}}) {
    SCOPED_TRACE(name);
    auto key = Key::fromName(name);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->name(), tableName);
  }
  for (const char* bad : {"Alt-", "Alt-K", "Ctrl-", "Shift-x", "Meta-N"}) EXPECT_FALSE(Key::fromName(bad)) << bad;
}

TEST(KeyTable, CharacterCodesFollowTheirLength) {
  EXPECT_EQ(Key::forCharacter("a").code(), 97);
  EXPECT_EQ(Key::forCharacter("é").code(), 0xC3 | 0xA9 << 8);
  EXPECT_GE(Key::forCharacter("é").code(), keycode::firstWide);
  EXPECT_EQ(Key::forCharacter("€").code(), keycode::longCharacter);
  EXPECT_EQ(Key::forCharacter("😀").code(), keycode::longCharacter);
  EXPECT_TRUE(Key(0xA9C3).isCharacter());
  EXPECT_FALSE(Key(307).isCharacter());
  EXPECT_FALSE(Key(0x1234).isCharacter());  // not a two-byte UTF-8 character
}

// Every code that could hold two bytes: a character key exactly when its two
// bytes, low byte first, are one well-formed UTF-8 character.
TEST(KeyTable, TwoByteCodesAreCharactersExactlyWhenWellFormed) {
  for (std::int32_t code = keycode::firstWide; code <= 0xFFFF; ++code) {
    std::string text = utf8::unpack(static_cast<std::uint32_t>(code));
    bool valid = false;
    bool oneCharacter = text.size() == 2 && utf8::characters(text, &valid).size() == 1 && valid;
    ASSERT_EQ(Key(code).isCharacter(), oneCharacter) << code;
    ASSERT_EQ(Key(code).characterText(), oneCharacter ? text : "") << code;
  }
}

TEST(KeyTable, BindingsChangeBindingAndActionTexts) {
  KeyTable table;
  Key f2(325), x('x'), right(316);
  table.bindAction(f2, "MSG hello");
  EXPECT_EQ(table.keyText(f2), "MSG hello");
  EXPECT_EQ(table.actionText(f2), "MSG hello");
  table.bindAction(x, "TOP");
  EXPECT_EQ(table.keyText(x), "x");  // a character key always reports its character
  table.bindToKey(f2, right);
  EXPECT_EQ(table.keyText(f2), "=Right");
  EXPECT_EQ(table.actionText(f2), "");
  EXPECT_EQ(table.binding(f2).kind, KeyBinding::Kind::otherKey);
  // Back to its own function: a function key is bound to its command line.
  table.bindToKey(f2, f2);
  EXPECT_EQ(table.binding(f2).kind, KeyBinding::Kind::action);
  EXPECT_EQ(table.actionText(f2), "SAVE");
  EXPECT_EQ(table.keyText(f2), "SAVE");
  // Paging keeps its own function: how far it goes depends on the window.
  EXPECT_EQ(table.binding(Key(keycode::pageUp)).kind, KeyBinding::Kind::own);
}

// Each special key does one thing by default: the primitive the recorder's
// table gives it, or else its command line. A key of that table that the
// editor did not know would be recorded under a name nobody can bind.
TEST(KeyTable, EverySpecialKeyDoesItsPrimitiveOrItsCommand) {
  const std::vector<Key> special = Key::specialKeys();
  for (const KeyPrimitive& row : kKeyPrimitives) {
    Key key(row.code);
    SCOPED_TRACE(key.name());
    EXPECT_NE(std::find(special.begin(), special.end(), key), special.end());
    EXPECT_EQ(key.primitive(), row.primitive);
  }
  for (Key key : special) {
    SCOPED_TRACE(key.name());
    EXPECT_NE(key.name().front(), '#');
    EXPECT_NE(key.primitive().empty(), key.defaultCommand().empty()) << key.primitive() << key.defaultCommand();
  }
}

}  // namespace
