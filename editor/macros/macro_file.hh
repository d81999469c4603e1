// MacroFile: a macro file opened once, so that what is judged is what runs.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <variant>

#include "editor/files/descriptor.hh"

namespace editor {

// A macro file as opened: the descriptor the interpreter then reads it
// through, and the status of that very file and of the folder it was
// opened in (fstat of the descriptors), so that what trust is judged on is
// what runs, with no window for the file to be swapped.
class MacroFile {
public:
  // The file, or why it cannot be run (missing, not a regular file,
  // unreadable).
  static std::variant<MacroFile, std::string> open(const std::string& path);

  const std::string& name() const { return name_; }  // as given, for messages
  const std::string& path() const { return path_; }  // absolute
  const struct stat& file() const { return file_; }
  const struct stat& folder() const { return folder_; }
  // The name the interpreter opens to read exactly this file.
  std::string nameToRead() const;
  // The whole text of this very file, read through its descriptor;
  // nullopt when it cannot be read.
  std::optional<std::string> text() const;

private:
  MacroFile() = default;
  std::string name_;
  std::string path_;
  Descriptor descriptor_;
  struct stat file_ {};
  struct stat folder_ {};
};

}  // namespace editor
