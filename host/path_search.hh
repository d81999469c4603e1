// Path search along a list of directories, and the separators this build
// uses wherever a file name is put together.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr char kDirectorySeparator = '/';
inline constexpr char kPathListSeparator = ':';

namespace search_flags {
inline constexpr std::uint32_t currentDirectory = 1;  // search "." first
inline constexpr std::uint32_t environment = 2;       // the path names an environment variable
inline constexpr std::uint32_t ignoreNetErrors = 4;   // skip directories that cannot be read
}  // namespace search_flags

namespace search_result {
inline constexpr std::uint32_t found = 0;  // the full name is in the buffer
inline constexpr std::uint32_t fileNotFound = 2;
inline constexpr std::uint32_t pathNotFound = 3;  // the variable is not set
inline constexpr std::uint32_t badArgument = 87;
inline constexpr std::uint32_t bufferTooSmall = 111;
}  // namespace search_result

// Looks for `fileName` in the directories that `path` lists (or, with the
// environment flag, that the variable named `path` lists), and says which
// of the results above it came to.
std::uint32_t DosSearchPath(std::uint32_t flags, const char* path, const char* fileName, char* buffer,
                            std::size_t bufferLength);
