/*
 * Keeps the command lines in memory, oldest first, and rewrites the whole file after each line
 * added. A walk is an index into that list, and the index one past the end stands for the draft
 * being typed. Loading and adding both put the index there.
 */
#include "editor/terminal/command_history.hh"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "editor/files/file_store.hh"
#include "editor/files/user_folders.hh"
#include "editor/text/strings.hh"

namespace fs = std::filesystem;

CommandHistory::CommandHistory(std::optional<fs::path> file) : file_(std::move(file)) {
  if (file_) {
    std::ifstream in(*file_);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines_.push_back(line);
    if (lines_.size() > kMaxLines) lines_.erase(lines_.begin(), lines_.end() - kMaxLines);
  }
  at_ = lines_.size();
}

std::optional<fs::path> CommandHistory::defaultFile() {
  if (auto state = user_folders::state()) return *state / "history";
  return std::nullopt;
}

bool CommandHistory::add(const std::string& line, std::string& error) {
  at_ = lines_.size();
  draft_.clear();
  // A line holding a newline would be read back from the file as two, so it is not kept; skipping
  // a line counts as success.
  if (text::trim(line).empty() || line.find('\n') != std::string::npos) return true;
  if (!lines_.empty() && lines_.back() == line) return true;
  lines_.push_back(line);
  if (lines_.size() > kMaxLines) lines_.erase(lines_.begin());
  at_ = lines_.size();
  if (!file_) return true;
  // Saved as documents are (a fresh temporary file renamed over it), so a
  // failed write leaves the old history and no planted name is written through.
  std::error_code code;
  // A failure here is not reported by itself; the write below then fails and is.
  fs::create_directories(file_->parent_path(), code);
  std::string text;
  for (const std::string& kept : lines_) text += kept + '\n';
  std::string why;
  if (FileStore(file_->string()).write(text, true, why) != FileStore::Write::ok) {
    error = "the command history cannot be written to " + file_->string();
    return false;
  }
  return true;
}

// With a, b and the draft x, going older gives b, then a, then nullopt; going newer then gives b,
// then x.
std::optional<std::string> CommandHistory::older(const std::string& draft) {
  if (at_ == 0) return std::nullopt;
  if (at_ == lines_.size()) draft_ = draft;
  return lines_[--at_];
}

std::optional<std::string> CommandHistory::newer() {
  if (at_ >= lines_.size()) return std::nullopt;
  ++at_;
  return at_ == lines_.size() ? draft_ : lines_[at_];
}
