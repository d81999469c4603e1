// The contract between the editor and an external command module such as
// the recorder: the module name, its one entry symbol and the call types.
// Nothing but codes and plain text crosses this boundary.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

extern "C" {
// instance handle, call type, reserved, parameter string, instance slot.
typedef std::int32_t (*LScompCallFunction)(std::uint32_t, std::uint16_t, std::int32_t, const char*, void**);
}

inline constexpr char kRecorderModuleName[] = "DIZUZERE";
inline constexpr char kEntrySymbol[] = "LScompCall";

namespace call_type {
inline constexpr std::uint16_t load = 1;
inline constexpr std::uint16_t command = 2;
inline constexpr std::uint16_t unload = 3;
}  // namespace call_type

// The recorder's six menu items, in the order the editor lists them (each
// view's Recorder menu); the recorder sets each, in this order, with
// "SET MENUACTIVE." followed by its name and " ON" or " OFF".
inline constexpr std::array<std::string_view, 6> kRecorderMenuItems = {"TK_RECSTART", "TK_RECHALT",   "TK_RECPLAY",
                                                                       "TK_RECCONT",  "TK_RECRENAME", "TK_RECDELETE"};
