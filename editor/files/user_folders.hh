// Where the user's own files for tarq live: the configuration folder
// ($XDG_CONFIG_HOME/tarq, else ~/.config/tarq) and the state folder
// ($XDG_STATE_HOME/tarq, else ~/.local/state/tarq). An XDG variable counts
// only when it is an absolute path, and so does HOME; nullopt when neither
// says.
#pragma once

#include <filesystem>
#include <optional>

namespace user_folders {

std::optional<std::filesystem::path> config();
std::optional<std::filesystem::path> state();

}  // namespace user_folders
