#include "editor/core/user_macro_folder.hh"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char kProfileName[] = "profile.tq";

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::optional<UserMacroFolder> UserMacroFolder::find() {
  // A relative XDG_CONFIG_HOME is to be ignored, as if unset.
  std::string config = environment("XDG_CONFIG_HOME");
  if (config.empty() || config.front() != '/') {
    std::string home = environment("HOME");
    if (home.empty()) return std::nullopt;
    config = home + "/.config";
  }
  return UserMacroFolder((fs::path(config) / "tarq").lexically_normal().string());
}

void UserMacroFolder::offerAsSearchPath(const std::string& variable) const {
  if (!variable.empty() && !std::getenv(variable.c_str())) ::setenv(variable.c_str(), path_.c_str(), 0);
}

std::string UserMacroFolder::prepareFor(const std::string& searchPath) const {
  if (searchPath != path_) return "";
  std::error_code error;
  fs::path profile = fs::path(path_) / kProfileName;
  if (fs::exists(profile, error)) return "";
  fs::create_directories(path_, error);
  // An empty profile: its presence is what marks the folder for the recorder.
  if (!error && std::ofstream(profile, std::ios::app)) return "";
  return "cannot make the macro folder " + path_ + (error ? " (" + error.message() + ")" : "") +
         "; macros go to the current folder";
}
