/*
 * Builds a full name from each listed directory in turn and copies the first one that is a
 * readable regular file into the caller's buffer. The list is the path argument itself or the
 * value of the variable it names, with the current directory put in front on request. The buffer
 * is written only on success.
 */
#include "host/path_search.hh"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool isReadableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), R_OK) == 0;
}
}  // namespace

std::uint32_t DosSearchPath(std::uint32_t flags, const char* path, const char* fileName, char* buffer,
                            std::size_t bufferLength) {
  if (!path || !fileName || !*fileName || !buffer || bufferLength == 0) return search_result::badArgument;
  std::string_view list = path;
  if (flags & search_flags::environment) {
    const char* value = std::getenv(path);
    if (!value) return search_result::pathNotFound;
    list = value;
  }
  std::string candidates = (flags & search_flags::currentDirectory) ? std::string(".") + kPathListSeparator : "";
  candidates += list;

  std::string_view rest = candidates;
  while (true) {
    auto separator = rest.find(kPathListSeparator);
    std::string directory(rest.substr(0, separator));
    if (!directory.empty()) {
      while (directory.size() > 1 && directory.back() == kDirectorySeparator) directory.pop_back();
      std::string full = directory + kDirectorySeparator + fileName;
      // An unreadable or missing directory simply yields no match here.
      if (isReadableFile(full)) {
        // The extra byte is for the terminating null: "/m/profile.tq" has 13 characters and needs
        // 14. A match that does not fit ends the search, and no later directory is tried.
        if (full.size() + 1 > bufferLength) return search_result::bufferTooSmall;
        std::memcpy(buffer, full.c_str(), full.size() + 1);
        return search_result::found;
      }
    }
    // Tested after the entry is used, so that the last one, which no separator follows, is
    // searched too.
    if (separator == std::string_view::npos) break;
    rest.remove_prefix(separator + 1);
  }
  return search_result::fileNotFound;
}
