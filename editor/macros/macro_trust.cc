#include "editor/macros/macro_trust.hh"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace macro {
namespace {

namespace fs = std::filesystem;

// Whatever another user could change cannot be trusted: it must be ours
// and writable by nobody else.
std::optional<std::string> whyNotOurs(const std::string& path, const struct stat& status) {
  if (status.st_uid != geteuid()) return path + " belongs to another user";
  if (status.st_mode & (S_IWGRP | S_IWOTH)) return path + " may be written by others";
  return std::nullopt;
}

std::optional<std::string> whyNotOursOnDisk(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return path + " cannot be examined";
  return whyNotOurs(path, status);
}

std::string canonical(const std::string& path) {
  std::error_code error;
  fs::path resolved = fs::canonical(path, error);
  return error ? std::string() : resolved.string();
}

}  // namespace

TrustedFolders TrustedFolders::read(const std::string& file, std::vector<std::string>& problems) {
  TrustedFolders trusted;
  // The file itself is looked at, not what a link there points to.
  struct stat status {};
  if (lstat(file.c_str(), &status) != 0) return trusted;
  if (!S_ISREG(status.st_mode)) {
    problems.push_back("the trust file " + file + " is not a plain file; no macro folder is trusted");
    return trusted;
  }
  if (auto why = whyNotOurs(file, status)) {
    problems.push_back("the trust file is ignored: " + *why);
    return trusted;
  }
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.front() == '#') continue;
    if (line.front() != '/') {
      problems.push_back("the trust file names " + line + ", not a full path; it is not trusted");
      continue;
    }
    std::string folder = canonical(line);
    if (folder.empty()) continue;  // not there (yet): nothing to trust
    if (auto why = whyNotOursOnDisk(folder)) {
      problems.push_back("a trusted folder is not trusted: " + *why);
      continue;
    }
    trusted.folders_.push_back(folder);
  }
  return trusted;
}

editor::MacroTrust TrustedFolders::trustFor(const std::string& macroPath) const {
  std::string resolved = canonical(macroPath);
  if (resolved.empty()) return editor::MacroTrust::restricted;
  std::string folder = fs::path(resolved).parent_path().string();
  for (const auto& trusted : folders_)
    if (trusted == folder) return editor::MacroTrust::trusted;
  return editor::MacroTrust::restricted;
}

std::optional<std::string> whyNotAProfileFolder(const std::string& folder) {
  if (folder.empty() || folder.front() != '/') return "the folder " + folder + " is not a full path";
  std::string resolved = canonical(folder);
  if (resolved.empty()) return folder + " cannot be examined";
  return whyNotOursOnDisk(resolved);
}

}  // namespace macro
