/*
 * Finds a recorder menu item's index from its name or its command id.
 */
#include "editor/core/view.hh"

#include <algorithm>
#include <cctype>

std::optional<std::size_t> MenuItems::find(std::string_view name) {
  for (std::size_t i = 0; i < kCount; ++i) {
    std::string_view item = kNames[i];
    if (item.size() == name.size() && std::equal(item.begin(), item.end(), name.begin(), [](char a, char b) {
          // Just the asked name is upper-cased, so the listed names must be in upper case to
          // match.
          return a == std::toupper(static_cast<unsigned char>(b));
        }))
      return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> MenuItems::fromCommandId(std::uint32_t id) {
  // With six items the ids run from 7001 to 7006: 7003 gives index 2, 7007 gives nothing.
  if (id < kFirstCommandId || id >= kFirstCommandId + kCount) return std::nullopt;
  return id - kFirstCommandId;
}
