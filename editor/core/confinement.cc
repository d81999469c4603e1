#include "editor/core/confinement.hh"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The name resolved as far as it exists, links followed.
fs::path resolved(const fs::path& name) {
  std::error_code error;
  fs::path absolute = fs::absolute(name, error);
  if (error) return name.lexically_normal();
  fs::path canonical = fs::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal() : canonical;
}

// `name` resolved and its folder, from `held` when it was resolved before.
const std::pair<std::string, std::string>& resolvedOnce(const std::string& name, Confinement::ResolvedNames& held) {
  auto found = held.find(name);
  if (found != held.end()) return found->second;
  // A file that is no link is its folder's, resolved, and its own name:
  // the folder is resolved once for all its files (a batch run opens
  // thousands in one), not again component by component for each.
  const fs::path given(name);
  const fs::path last = given.filename();
  struct stat status {};
  if (!last.empty() && last != "." && last != ".." && ::lstat(name.c_str(), &status) == 0 && !S_ISLNK(status.st_mode)) {
    const std::string parent = given.has_parent_path() ? given.parent_path().string() : std::string(".");
    const std::string folder = resolvedOnce(parent, held).first;
    const std::string path = (fs::path(folder) / last).string();
    return held.emplace(name, std::pair(path, folder)).first->second;
  }
  fs::path path = resolved(name);
  return held.emplace(name, std::pair(path.string(), path.parent_path().string())).first->second;
}

bool within(const fs::path& file, const fs::path& folder) {
  auto [end, at] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  // "/a/b/" ends in an empty element: the folder itself.
  return end == folder.end() || (std::next(end) == folder.end() && end->empty());
}

}  // namespace

const std::string* Confinement::nameAtStart(int documentNumber) const {
  auto found = openAtStart_.find(documentNumber);
  return found == openAtStart_.end() ? nullptr : &found->second;
}

std::vector<std::string> Confinement::readableFolders() const {
  std::vector<std::string> folders = documentFolders_;
  for (const auto& folder : macroFolders_)
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  return folders;
}

bool Confinement::mayRead(const std::string& file) const {
  fs::path target = resolved(file);
  for (const auto& folder : readableFolders())
    if (within(target, folder)) return true;
  return false;
}

Confinement::Scope::Scope(Confinement& confinement, std::map<int, std::string> openDocuments,
                          const std::string& macroFolder, ResolvedNames* held)
    : confinement_(confinement) {
  ResolvedNames here;
  ResolvedNames& names = held ? *held : here;
  // A run's next repetition with the same documents open, their names resolved
  // for the run already: the folders are those of the last repetition.
  auto heldAlready = [&] {
    if (!held || openDocuments != confinement_.openAtStart_ || confinement_.documentFolders_.empty()) return false;
    bool named = false;
    for (const auto& [number, name] : openDocuments) {
      if (name.empty()) continue;
      named = true;
      if (!held->contains(name)) return false;
    }
    return named || held->contains(".");
  };
  if (confinement_.depth_++ == 0 && heldAlready()) {
    confinement_.firstRefusal_.reset();
  } else if (confinement_.depth_ == 1) {
    confinement_.documentFolders_.clear();
    for (const auto& [number, name] : openDocuments)
      if (!name.empty()) confinement_.documentFolders_.push_back(resolvedOnce(name, names).second);
    if (confinement_.documentFolders_.empty()) confinement_.documentFolders_.push_back(resolvedOnce(".", names).first);
    confinement_.openAtStart_ = std::move(openDocuments);
    confinement_.firstRefusal_.reset();
  }
  confinement_.macroFolders_.push_back(macroFolder.empty() ? std::string() : resolvedOnce(macroFolder, names).first);
}

Confinement::Scope::~Scope() {
  confinement_.macroFolders_.pop_back();
  --confinement_.depth_;
}
