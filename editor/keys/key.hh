// Key: one key of the keyboard as the editor's key code (host/key_codes.hh
// names the codes), with its name for scripts and users, the primitive it
// executes and its default binding text. The whole table is documented in
// docs/keys.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/key_codes.hh"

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
