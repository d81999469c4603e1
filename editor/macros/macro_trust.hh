// MacroTrust rules: which macros run unrestricted (from a folder the user
// listed in the trust file) and which folders a profile may be run from.
#pragma once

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
  // `problems` says so, as it does for each line that is not used.
  static TrustedFolders read(const std::string& file, std::vector<std::string>& problems);

  // Trusted when the macro's own folder (links resolved) is one listed.
  editor::MacroTrust trustFor(const std::string& macroPath) const;

private:
  std::vector<std::string> folders_;
};

// Why a folder may not give the profile (a relative name, not the user's
// own, or writable by others); nullopt when it may.
std::optional<std::string> whyNotAProfileFolder(const std::string& folder);

}  // namespace macro
