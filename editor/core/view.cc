/*
 * Turns an item's name or command id into its index.
 */
#include "editor/core/view.hh"

#include "host/ascii_case.hh"

std::optional<std::size_t> MenuItems::find(std::string_view name) {
  for (std::size_t i = 0; i < kCount; ++i) {
    if (ascii::equalIgnoreCase(kNames[i], name)) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> MenuItems::fromCommandId(std::uint32_t id) {
  // With six items 7001 to 7006 pass, giving 0 to 5.
  if (id < kFirstCommandId || id >= kFirstCommandId + kCount) return std::nullopt;
  return id - kFirstCommandId;
}
