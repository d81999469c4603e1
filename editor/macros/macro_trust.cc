/*
 * Decides whether a macro may run unrestricted, and whether a folder or file may give the profile,
 * by one test of owner and write permission on file statuses. read() turns the user's list into
 * folders kept by resolved path, device and inode; trustFor() later matches an opened macro
 * against them and tests its folder and file again. Refusals travel as optional text, where
 * nullopt means no objection. Calls share no state but the list inside a TrustedFolders object.
 */
#include "editor/macros/macro_trust.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "editor/core/user_macro_folder.hh"
#include "editor/files/descriptor.hh"

namespace macro {
namespace {

namespace fs = std::filesystem;

// Whatever another user could change cannot be trusted: it must be ours
// and writable by nobody else.
std::optional<std::string> whyNotOurs(const std::string& path, const struct stat& status) {
  if (status.st_uid != geteuid()) return path + " belongs to another user";
  // Either write bit is enough to refuse: mode 0664 leaves 0020 under this mask and is refused,
  // 0644 leaves 0 and passes.
  if (status.st_mode & (S_IWGRP | S_IWOTH)) return path + " may be written by others";
  return std::nullopt;
}

// Resolves links and dots; an empty string stands for any failure, a missing path included, so
// callers must test for it before using the result.
std::string canonical(const std::string& path) {
  std::error_code error;
  fs::path resolved = fs::canonical(path, error);
  return error ? std::string() : resolved.string();
}

// The file's text, read from the descriptor its status was taken from.
std::optional<std::string> readOpened(int fd) {
  std::string text;
  char block[4096];
  for (;;) {
    ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    // errno is left as read() set it, because the caller puts it into its message.
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    text.append(block, static_cast<std::size_t>(got));
  }
}

}  // namespace

TrustedFolders TrustedFolders::read(const std::string& file, std::vector<std::string>& problems) {
  TrustedFolders trusted;
  // O_NONBLOCK keeps the open from hanging on a FIFO put in the file's place; the regular-file
  // test below then refuses it.
  Descriptor opened(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!opened.valid()) {
    if (errno == ELOOP)
      problems.push_back("the trust file " + file + " is not a plain file; no macro folder is trusted");
    return trusted;
  }
  struct stat status {};
  std::optional<std::string> text;
  std::optional<std::string> why;
  // The order matters: the status must be filled before the owner test uses it, and nothing is
  // read until both tests pass. The first objection ends the chain.
  if (fstat(opened.get(), &status) != 0 || !S_ISREG(status.st_mode))
    why = "the trust file " + file + " is not a plain file; no macro folder is trusted";
  else if (auto notOurs = whyNotOurs(file, status))
    why = "the trust file is ignored: " + *notOurs;
  else if (!(text = readOpened(opened.get())))
    why = "the trust file " + file + " cannot be read: " + std::strerror(errno);
  if (why) {
    problems.push_back(*why);
    return trusted;
  }
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.front() == '#') continue;
    if (line.front() != '/') {
      problems.push_back("the trust file names " + line + ", not a full path; it is not trusted");
      continue;
    }
    std::string folder = canonical(line);
    if (folder.empty()) continue;  // not there (yet): nothing to trust
    struct stat folderStatus {};
    if (stat(folder.c_str(), &folderStatus) != 0) continue;
    if (auto notOurs = whyNotOurs(folder, folderStatus)) {
      problems.push_back("a trusted folder is not trusted: " + *notOurs);
      continue;
    }
    // Device and inode identify the folder whatever name a macro is later reached by; the path
    // serves messages, lists() and folders().
    trusted.folders_.push_back({folder, folderStatus.st_dev, folderStatus.st_ino});
  }
  return trusted;
}

TrustedFolders TrustedFolders::readUsers(std::vector<std::string>& problems) {
  auto folder = UserMacroFolder::find();
  if (!folder) return {};
  return read((fs::path(folder->path()) / kFileName).string(), problems);
}

editor::MacroTrust TrustedFolders::trustFor(const editor::MacroFile& macro, std::string* why) const {
  auto restricted = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return editor::MacroTrust::restricted;
  };
  const Folder* listed = nullptr;
  for (const auto& folder : folders_)
    if (folder.device == macro.folder().st_dev && folder.inode == macro.folder().st_ino) listed = &folder;
  // An empty reason marks a folder that is simply not listed, so a caller can tell it from a
  // listed one that was refused.
  if (!listed) return restricted("");
  // Tested again with the status the macro carries, since permissions may have changed after
  // read(): a folder then made 0775 is refused here.
  if (auto notOurs = whyNotOurs(listed->path, macro.folder()))
    return restricted("its folder is not trusted: " + *notOurs);
  if (auto notOurs = whyNotOurs(macro.name(), macro.file())) return restricted("it is not trusted: " + *notOurs);
  return editor::MacroTrust::trusted;
}

// Compares path text, not inodes. A folder that no longer resolves is compared as given, so a
// listed one deleted since is still found by its stored path.
bool TrustedFolders::lists(const std::string& folder) const {
  std::string resolved = canonical(folder);
  for (const auto& trusted : folders_)
    if (trusted.path == (resolved.empty() ? folder : resolved)) return true;
  return false;
}

std::vector<std::filesystem::path> TrustedFolders::folders() const {
  std::vector<std::filesystem::path> paths;
  for (const auto& trusted : folders_) paths.emplace_back(trusted.path);
  return paths;
}

std::optional<std::string> whyNotAProfileFolder(const std::string& folder) {
  if (folder.empty() || folder.front() != '/') return "the folder " + folder + " is not a full path";
  std::string resolved = canonical(folder);
  struct stat status {};
  if (resolved.empty() || stat(resolved.c_str(), &status) != 0) return folder + " cannot be examined";
  return whyNotOurs(resolved, status);
}

std::optional<std::string> whyNotAProfile(const editor::MacroFile& profile) {
  // The folder counts as well as the file: whoever may write to a folder can put another file
  // under the same name.
  if (auto why = whyNotOurs(profile.name(), profile.folder())) return why;
  return whyNotOurs(profile.name(), profile.file());
}

}  // namespace macro
