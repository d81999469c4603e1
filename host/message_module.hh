// The one symbol a message module exports: the text of a message by number,
// or null when the module has no such message.
#pragma once

#include <cstdint>

extern "C" {
typedef const char* (*TarqMessageTextFunction)(std::uint32_t number);
}

inline constexpr char kMessageTextSymbol[] = "tarqMessageText";
inline constexpr char kMessageModuleName[] = "ZEZIRIRI";
