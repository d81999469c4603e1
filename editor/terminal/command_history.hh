// CommandHistory: the command lines the user ran, newest last, walked with
// Up and Down in the command line and kept across runs in a file (under
// $XDG_STATE_HOME/tarq, else ~/.local/state/tarq).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CommandHistory {
public:
  static constexpr std::size_t kMaxLines = 1000;

  // No file: the history lives as long as the editor runs.
  explicit CommandHistory(std::optional<std::filesystem::path> file = std::nullopt);
  // The file the user's history goes to; nullopt when neither variable is set.
  static std::optional<std::filesystem::path> defaultFile();

  const std::vector<std::string>& lines() const { return lines_; }
  // Adds a line that was run (not a blank one, nor the same as the last),
  // writes the file and starts walking from the newest again. False and
  // `error` when the file could not be written; the line is kept all the same.
  bool add(const std::string& line, std::string& error);

  // Up: the line before the one shown (`draft` is what the user was typing,
  // given back when Down walks past the newest). Nullopt at either end.
  std::optional<std::string> older(const std::string& draft);
  std::optional<std::string> newer();

private:
  std::optional<std::filesystem::path> file_;
  std::vector<std::string> lines_;
  std::size_t at_ = 0;  // lines_.size(): not walking
  std::string draft_;
};
