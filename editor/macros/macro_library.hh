// MacroLibrary: the saved macros along the macro search path, as a user
// manages them: listed with their first comment line, renamed, deleted, and
// bound to a key by a line in the user's profile.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace macro {

// One saved macro: its name (the file name without ".tq"), the folder it is
// in, the first line of its first comment ("" when it has none), its first
// line of code (what tells recorded macros apart: they all open with the
// recorder's header comment) and how many lines it has.
struct MacroEntry {
  std::string name;
  std::filesystem::path folder;
  std::string summary;
  std::string firstCode;
  std::size_t lines = 0;
};

// The folders macros are looked for in: the ':'-separated value of the
// environment variable that the TQPATH parameter names, or, when that is
// unset or empty, the user's own folder ($XDG_CONFIG_HOME/tarq, by default
// ~/.config/tarq).
std::string searchPath(const std::string& variable);
std::filesystem::path userMacroFolder();

class MacroLibrary {
public:
  explicit MacroLibrary(std::string_view searchPath);

  const std::vector<std::filesystem::path>& folders() const { return folders_; }

  // Every macro, by name; a name in an earlier folder hides the same name
  // later on, as the search does. The profile is not listed: it is not a
  // macro one runs, renames or deletes from here.
  std::vector<MacroEntry> list() const;
  std::optional<std::filesystem::path> find(std::string_view name) const;

  // Both refuse (false, `error` says why) a name that is not a plain file
  // name, the profile, a missing macro or, for rename, a name already taken.
  bool rename(std::string_view from, std::string_view to, std::string& error) const;
  bool remove(std::string_view name, std::string& error) const;

  // The profile bindings go to: the first profile.tq along the path, else
  // one in the first folder (made when it is missing).
  std::optional<std::filesystem::path> profilePath() const;
  // Writes `command` into that profile as the line that binds `keyCode`,
  // replacing the line a bind of the same key wrote before; the file is
  // written beside itself and renamed over, so a failure leaves it whole.
  bool saveBinding(int keyCode, std::string_view command, std::string& error) const;

private:
  std::vector<std::filesystem::path> folders_;
};

// The macro's file name: a plain name gets ".tq" when it has no extension;
// nullopt for a name with another extension, a '/', a leading '.', a quote
// or nothing in it.
std::optional<std::string> macroFileName(std::string_view name);

}  // namespace macro
