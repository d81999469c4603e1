/*
 * Asks the command set for a primitive's number by name and keeps the answer, so later keystrokes
 * find it here.
 */
#include "editor/core/key_primitives.hh"

#include <string>

std::optional<std::size_t> KeyPrimitives::typing(bool inserting) {
  auto& slot = inserting ? insert_ : replace_;
  // The outer optional says whether the lookup was made, the inner one what it found, so an
  // unknown name is not looked up again.
  if (!slot) slot = commands_.primitiveNumber(inserting ? "insertchar" : "replacechar");
  return *slot;
}

std::optional<std::size_t> KeyPrimitives::of(Key key) {
  auto found = keys_.find(key.code());
  if (found != keys_.end()) return found->second;
  std::string name = key.primitive();
  std::optional<std::size_t> number = name.empty() ? std::nullopt : commands_.primitiveNumber(name);
  keys_.emplace(key.code(), number);
  return number;
}
