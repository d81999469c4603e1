// KeyPrimitives: the primitive each key's own function runs, found by name
// once per key and then run by number, so a keystroke looks up no name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "editor/core/command_set.hh"
#include "editor/keys/key.hh"

class KeyPrimitives {
public:
  explicit KeyPrimitives(CommandSet& commands) : commands_(commands) {}

  // What a typed character runs: insertchar, or replacechar when not inserting.
  std::optional<std::size_t> typing(bool inserting);
  // The primitive of a special key; nullopt when it has none the commands know.
  std::optional<std::size_t> of(Key key);

private:
  CommandSet& commands_;
  std::optional<std::optional<std::size_t>> insert_;
  std::optional<std::optional<std::size_t>> replace_;
  std::unordered_map<std::int32_t, std::optional<std::size_t>> keys_;
};
