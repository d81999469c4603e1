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

// Looks for `fileName` in the directories that `path` lists (or, with the
// environment flag, that the variable named `path` lists). 0 and the full
// name in `buffer` when found; 2 when not found, 3 when the variable is not
// set, 111 when the buffer is too small, 87 for a bad argument.
std::uint32_t DosSearchPath(std::uint32_t flags, const char* path, const char* fileName, char* buffer,
                            std::size_t bufferLength);
