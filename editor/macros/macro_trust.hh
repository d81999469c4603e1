// MacroTrust rules: which macros run unrestricted (from a folder the user
// listed in the trust file) and which folders a profile may be run from.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/macros/macro_runner.hh"

namespace macro {

class TrustedFolders {
public:
  // The file's name in the user's configuration folder.
  static constexpr const char* kFileName = "trusted";

  // Reads the trust file: one absolute folder a line; empty lines and lines
  // starting with '#' say nothing. A missing file trusts nothing. A file
  // that is not the user's own, or that others may write, is ignored and
  // `problems` says so, as it does for each line that is not used. The
  // file is judged as opened (a link there is not followed).
  static TrustedFolders read(const std::string& file, std::vector<std::string>& problems);
  // The trust file in the user's configuration folder; none trusts nothing.
  static TrustedFolders readUsers(std::vector<std::string>& problems);

  // Trusted when the folder the macro was read from is one listed, and that
  // folder and the file as opened are the user's own and writable by nobody
  // else; otherwise `why` (when given) says what was missing.
  editor::MacroTrust trustFor(const editor::MacroFile& macro, std::string* why = nullptr) const;
  // Whether the folder (links resolved) is one listed.
  bool lists(const std::string& folder) const;
  // The folders listed, links resolved.
  std::vector<std::filesystem::path> folders() const;

private:
  struct Folder {
    std::string path;
    dev_t device;
    ino_t inode;
  };
  std::vector<Folder> folders_;
};

// Why a folder may not give the profile (a relative name, not the user's
// own, or writable by others); nullopt when it may.
std::optional<std::string> whyNotAProfileFolder(const std::string& folder);
// Why the profile as opened may not run (not the user's own, or writable by others).
std::optional<std::string> whyNotAProfile(const editor::MacroFile& profile);

}  // namespace macro
