// The key codes of the editor and the primitive each key of the recorder's
// table stands for: what the editor reports in a key event and in a record
// notice, and what the recorder reads back. The editor's key table (names,
// commands, help) and the recorder's primitive table are both built from
// here, so every code is spelled once (docs/architecture.md, "How to add a
// key"; docs/keys.md lists the keys for users).
#pragma once

#include <cstdint>
#include <string_view>

namespace keycode {
// A one-byte character has its byte as code; a two-byte UTF-8 character
// travels as b0 | b1 << 8 (always `firstWide` or more); longer characters
// are all reported as `longCharacter` and their text is read from the
// editor while the key is processed.
inline constexpr std::int32_t longCharacter = 256;
inline constexpr std::int32_t firstWide = 292;

inline constexpr std::int32_t backspace = 304;
inline constexpr std::int32_t tab = 305;
inline constexpr std::int32_t backTab = 306;
inline constexpr std::int32_t enter = 307;
inline constexpr std::int32_t escape = 308;
inline constexpr std::int32_t padEnter = 309;
inline constexpr std::int32_t pageUp = 310;
inline constexpr std::int32_t pageDown = 311;
inline constexpr std::int32_t end = 312;
inline constexpr std::int32_t home = 313;
inline constexpr std::int32_t left = 314;
inline constexpr std::int32_t up = 315;
inline constexpr std::int32_t right = 316;
inline constexpr std::int32_t down = 317;
inline constexpr std::int32_t insert = 318;
inline constexpr std::int32_t deleteKey = 319;
inline constexpr std::int32_t ctrlPageUp = 320;
inline constexpr std::int32_t ctrlPageDown = 321;
inline constexpr std::int32_t print = 322;
inline constexpr std::int32_t click = 323;
// F1 to F8 are consecutive: F1 + n - 1 is Fn.
inline constexpr std::int32_t f1 = 324;
inline constexpr std::int32_t f2 = 325;
inline constexpr std::int32_t f3 = 326;
inline constexpr std::int32_t f4 = 327;
inline constexpr std::int32_t f5 = 328;
inline constexpr std::int32_t f6 = 329;
inline constexpr std::int32_t f7 = 330;
inline constexpr std::int32_t f8 = 331;
inline constexpr std::int32_t f11 = 334;
inline constexpr std::int32_t f12 = 335;
inline constexpr std::int32_t ctrlEscape = 376;
inline constexpr std::int32_t prefix = 465;
inline constexpr std::int32_t ctrlHome = 618;
inline constexpr std::int32_t ctrlEnd = 620;
inline constexpr std::int32_t ctrlDelete = 623;

// Keys whose function is an editor command, so that a recording writes the
// command line and the macro does what the key did.
inline constexpr std::int32_t ctrlLeft = 700;
inline constexpr std::int32_t ctrlRight = 701;
inline constexpr std::int32_t altBackspace = 702;
inline constexpr std::int32_t altDelete = 703;
inline constexpr std::int32_t ctrlK = 704;
inline constexpr std::int32_t ctrlD = 705;
inline constexpr std::int32_t altJ = 706;
inline constexpr std::int32_t ctrlG = 707;
inline constexpr std::int32_t shiftLeft = 708;
inline constexpr std::int32_t shiftRight = 709;
inline constexpr std::int32_t shiftUp = 710;
inline constexpr std::int32_t shiftDown = 711;
inline constexpr std::int32_t shiftHome = 712;
inline constexpr std::int32_t shiftEnd = 713;
inline constexpr std::int32_t ctrlC = 714;
inline constexpr std::int32_t ctrlX = 715;
inline constexpr std::int32_t ctrlV = 716;
inline constexpr std::int32_t altU = 717;
inline constexpr std::int32_t altC = 740;
inline constexpr std::int32_t altL = 741;
inline constexpr std::int32_t altT = 742;
inline constexpr std::int32_t altPlus = 743;
inline constexpr std::int32_t altMinus = 744;
inline constexpr std::int32_t altP = 745;
inline constexpr std::int32_t altB = 746;
// Moving lines, joining a block, copying the character above or below.
inline constexpr std::int32_t altUp = 760;
inline constexpr std::int32_t altDown = 761;
inline constexpr std::int32_t altG = 762;
inline constexpr std::int32_t altY = 763;
inline constexpr std::int32_t ctrlE = 764;
inline constexpr std::int32_t altN = 770;  // the counter without stepping it
inline constexpr std::int32_t alt1 = 771;  // plays earlier recording 1, the second newest
inline constexpr std::int32_t alt2 = 772;  // cycles the recent recordings: earlier recording 1 becomes current
// A query point: a playback or macro run stops there and asks.
inline constexpr std::int32_t altQ = 780;

// Not a key of the keyboard: a command line run from the command line or a
// prompt travels to the client window as this key, so that a recorder queues
// it for playback and records its text (docs/keys.md).
inline constexpr std::int32_t commandLine = 1000;
}  // namespace keycode

// A key whose own function the recorder writes as a primitive line. An empty
// primitive marks a key whose function is no primitive (the editor runs a
// command line for it): the recorder writes a comment naming its binding.
struct KeyPrimitive {
  std::int32_t code;
  std::string_view primitive;
};

// The recorder's table, in the order it is filled.
inline constexpr KeyPrimitive kKeyPrimitives[] = {
    {keycode::backspace, "rubout"},
    {keycode::tab, "nexttab"},
    {keycode::backTab, "previoustab"},
    {keycode::enter, "newline"},
    {keycode::escape, "togglecommand"},
    {keycode::padEnter, "newline"},
    {keycode::pageUp, ""},
    {keycode::pageDown, ""},
    {keycode::end, "endline"},
    {keycode::home, "beginline"},
    {keycode::left, "cursorleft"},
    {keycode::up, "cursorup"},
    {keycode::right, "cursorright"},
    {keycode::down, "cursordown"},
    {keycode::insert, "toggleinsert"},
    {keycode::deleteKey, "deletechar"},
    {keycode::ctrlPageUp, ""},
    {keycode::ctrlPageDown, ""},
    {keycode::print, ""},
    {keycode::click, "setcursor"},
    {keycode::f1, ""},
    {keycode::f2, ""},
    {keycode::f3, ""},
    {keycode::f4, ""},
    {keycode::f5, ""},
    {keycode::f6, ""},
    {keycode::f7, ""},
    {keycode::f8, ""},
    {keycode::ctrlEscape, "togglecommand"},
    {keycode::prefix, "toggleprefix"},
    {keycode::ctrlHome, "beginelement"},
    {keycode::ctrlEnd, "endelement"},
    {keycode::ctrlDelete, "truncate"},
};

// The row of a code, or null for a code outside the table.
constexpr const KeyPrimitive* findKeyPrimitive(std::int32_t code) {
  for (const KeyPrimitive& key : kKeyPrimitives)
    if (key.code == code) return &key;
  return nullptr;
}
