/*
 * Finds the user's macro folder, offers it through an environment variable and creates it with its
 * profile on demand.
 */
#include "editor/core/user_macro_folder.hh"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "editor/files/user_folders.hh"
#include "host/macro_files.hh"

namespace fs = std::filesystem;

std::optional<UserMacroFolder> UserMacroFolder::find() {
  if (auto config = user_folders::config()) return UserMacroFolder(config->string());
  return std::nullopt;
}

void UserMacroFolder::offerAsSearchPath(const std::string& variable) const {
  // A variable set to an empty string counts as set and is kept.
  if (!variable.empty() && !std::getenv(variable.c_str())) ::setenv(variable.c_str(), path_.c_str(), 0);
}

std::string UserMacroFolder::prepareFor(const std::string& searchPath) const {
  // Compared as text: a search path that lists further folders does not match, and nothing is
  // made.
  if (searchPath != path_) return "";
  std::error_code error;
  fs::path profile = fs::path(path_) / kProfileName;
  if (fs::exists(profile, error)) return "";
  fs::create_directories(path_, error);
  // An empty profile: its presence is what marks the folder for the recorder.
  if (!error && std::ofstream(profile, std::ios::app)) return "";
  // When only the profile cannot be opened, error is clear and no reason is given.
  return "cannot make the macro folder " + path_ + (error ? " (" + error.message() + ")" : "") +
         "; macros go to the current folder";
}
