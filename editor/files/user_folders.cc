#include "editor/files/user_folders.hh"

#include <cstdlib>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// `xdg` when it names an absolute folder, else `fallback` under HOME.
std::optional<fs::path> folder(const char* xdg, const char* fallback) {
  const char* value = std::getenv(xdg);
  if (value && *value == '/') return (fs::path(value) / "tarq").lexically_normal();
  // A relative HOME would put the user's settings (the trust file among
  // them) wherever the editor happens to start: it says nothing.
  const char* home = std::getenv("HOME");
  if (!home || *home != '/') return std::nullopt;
  return (fs::path(home) / fallback / "tarq").lexically_normal();
}

}  // namespace

namespace user_folders {

std::optional<fs::path> config() { return folder("XDG_CONFIG_HOME", ".config"); }
std::optional<fs::path> state() { return folder("XDG_STATE_HOME", ".local/state"); }

}  // namespace user_folders
