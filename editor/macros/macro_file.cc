#include "editor/macros/macro_file.hh"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace editor {

namespace fs = std::filesystem;

std::variant<MacroFile, std::string> MacroFile::open(const std::string& path) {
  if (path.empty()) return std::string("no macro file named");
  if (path.find('\0') != std::string::npos) return std::string("the file name holds a NUL character");
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error) return "cannot be located: " + error.message();
  fs::path resolved = fs::canonical(absolute, error);
  if (error == std::errc::no_such_file_or_directory) return std::string("no such macro file");
  if (error) return "cannot be examined: " + error.message();
  // The folder is opened first and the file in it, so both are judged as
  // what was opened; a name swapped in between is not followed.
  Descriptor folder(::open(resolved.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return std::string("cannot be read: ") + std::strerror(errno);
  MacroFile macro;
  macro.name_ = path;
  macro.path_ = absolute.string();
  macro.descriptor_ =
      Descriptor(::openat(folder.get(), resolved.filename().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!macro.descriptor_.valid()) return std::string("cannot be read: ") + std::strerror(errno);
  if (fstat(folder.get(), &macro.folder_) != 0 || fstat(macro.descriptor_.get(), &macro.file_) != 0)
    return std::string("cannot be examined: ") + std::strerror(errno);
  if (!S_ISREG(macro.file_.st_mode)) return std::string("not a regular file");
  return macro;
}

// Opening the descriptor's entry in /proc opens the same file again,
// whatever its name leads to by now; without /proc only the name is left.
std::string MacroFile::nameToRead() const {
  std::string entry = "/proc/self/fd/" + std::to_string(descriptor_.get());
  struct stat status {};
  if (stat(entry.c_str(), &status) == 0 && status.st_dev == file_.st_dev && status.st_ino == file_.st_ino) return entry;
  return path_;
}

std::optional<std::string> MacroFile::text() const {
  std::string text;
  text.reserve(static_cast<std::size_t>(file_.st_size));
  char block[65536];
  for (off_t at = 0;;) {
    ssize_t got = ::pread(descriptor_.get(), block, sizeof block, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    text.append(block, static_cast<std::size_t>(got));
    at += got;
  }
}

}  // namespace editor
