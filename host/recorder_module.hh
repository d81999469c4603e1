// The contract between the editor and an external command module such as
// the recorder: the module name, its one entry symbol and the call types.
// Nothing but codes and plain text crosses this boundary.
#pragma once

#include <cstdint>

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
