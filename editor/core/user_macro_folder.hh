// UserMacroFolder: the user's own macro folder ($XDG_CONFIG_HOME/tarq, by
// default ~/.config/tarq), the macro search path when the user sets none.
#pragma once

#include <optional>
#include <string>

class UserMacroFolder {
public:
  // From the environment; nullopt when neither an absolute XDG_CONFIG_HOME
  // nor HOME says where the user's configuration lives.
  static std::optional<UserMacroFolder> find();

  const std::string& path() const { return path_; }

  // Makes the folder the search path in `variable` when the user left that
  // variable unset (macros, the profile and the recorder all read it).
  void offerAsSearchPath(const std::string& variable) const;

  // Makes the folder with an empty profile.tq in it when `searchPath` is
  // this folder alone and has no profile yet, so that the recorder puts its
  // macro files here. Empty, or what went wrong in the user's words.
  std::string prepareFor(const std::string& searchPath) const;

private:
  explicit UserMacroFolder(std::string path) : path_(std::move(path)) {}
  std::string path_;
};
