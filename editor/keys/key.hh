// Key: one key of the keyboard as the editor's key code, with its name for
// scripts and users, the primitive it executes and its default binding text.
// The whole table is documented in docs/keys.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keycode {
// A one-byte character has its byte as code; a two-byte UTF-8 character
// travels as b0 | b1 << 8; longer characters are all reported as `longCharacter`
// and their text is read from the editor while the key is processed.
inline constexpr std::int32_t longCharacter = 256;
inline constexpr std::int32_t firstWide = 292;
inline constexpr std::int32_t backspace = 304;
inline constexpr std::int32_t tab = 305;
inline constexpr std::int32_t enter = 307;
inline constexpr std::int32_t escape = 308;
inline constexpr std::int32_t padEnter = 309;
inline constexpr std::int32_t pageUp = 310;
inline constexpr std::int32_t pageDown = 311;
inline constexpr std::int32_t left = 314;
inline constexpr std::int32_t up = 315;
inline constexpr std::int32_t right = 316;
inline constexpr std::int32_t down = 317;
inline constexpr std::int32_t insert = 318;
// Not a key of the keyboard: a command line run from the command line or a
// prompt travels to the client window as this key, so that a recorder queues
// it for playback and records its text (docs/keys.md).
inline constexpr std::int32_t commandLine = 1000;
inline constexpr std::int32_t click = 323;
}  // namespace keycode

class Key {
public:
  constexpr Key() = default;
  constexpr explicit Key(std::int32_t code) : code_(code) {}

  // The key that types this one UTF-8 character.
  static Key forCharacter(std::string_view character);
  // Every key that is not a character, in code order (the help lists them).
  static std::vector<Key> specialKeys();
  // A special key's name ("Enter", "F1"), a single character ("a", "é"),
  // "Space", or "#NNN" for any code.
  static std::optional<Key> fromName(std::string_view name);

  std::int32_t code() const { return code_; }
  std::string name() const;
  // True for keys that type a character (one byte, two bytes, or longer).
  bool isCharacter() const;
  // The text a character key types; empty for the long-character code, whose
  // text only the keystroke carries.
  std::string characterText() const;
  // The primitive the key executes when it does its own function; empty for
  // character keys and for keys whose function is a command line.
  std::string primitive() const;
  // What "key.NNN" reports for a key doing its own function.
  std::string defaultBindingText() const;
  // What a special key does by default, in the user's words; empty when
  // the table has no description for it.
  std::string description() const;
  // The command line a key without a primitive runs (paging, function keys).
  std::string defaultCommand() const;

  friend bool operator==(Key, Key) = default;

private:
  std::int32_t code_ = 0;
};
