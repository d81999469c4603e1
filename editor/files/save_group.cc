/*
 * Queues written temporary files and turns them into the real files in batches, behind one mutex.
 * add only records an entry, and a batch goes out when commit, the destructor or a matching settle
 * runs commitLocked. The methods ending in Locked expect mutex_ held, because a std::mutex must
 * not be locked twice by one thread. Failures outlive their batch until takeFailures hands them
 * over.
 */
#include "editor/files/save_group.hh"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <utility>

#include "host/instrumentation.hh"

namespace {

SaveGroup* gActive = nullptr;

// A named point between the steps of a commit, so that a test can end the
// process there as a crash would (`point N throw group step`).
void step() { (void)host::writeStepFails("group step", SIGKILL); }

// A bare "a.txt" has an empty parent, which open could not use, so the current folder stands in.
std::string folderOf(const std::string& file) {
  std::filesystem::path parent = std::filesystem::path(file).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

void syncFolder(const std::string& folder) {
  if (Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); opened.valid())
    ::fsync(opened.get());
}

SaveGroup::SaveGroup() {
  // The first living group is the one active and settle see; a second one still works through its
  // own methods.
  if (!gActive) gActive = this;
}

SaveGroup::~SaveGroup() {
  // Failures of this last batch go with the object: call commit and takeFailures before if they
  // matter.
  commit();
  if (gActive == this) gActive = nullptr;
}

SaveGroup* SaveGroup::active() { return gActive; }

bool SaveGroup::settle(dev_t device, ino_t inode) {
  SaveGroup* group = gActive;
  if (!group) return false;
  std::lock_guard lock(group->mutex_);
  // Found and committed under one lock; the whole batch goes, not just this file, which keeps the
  // saving order.
  if (!group->holdsLocked(device, inode)) return false;
  group->commitLocked();
  return true;
}

bool SaveGroup::holdsLocked(dev_t device, ino_t inode) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    return entry.waiting.device == device && entry.waiting.inode == inode;
  });
}

void SaveGroup::add(Waiting waiting, Descriptor temporary) {
  std::lock_guard lock(mutex_);
  // Read before waiting is moved from below.
  const dev_t device = waiting.fileSystem;
  if (std::none_of(syncs_.begin(), syncs_.end(), [&](const auto& sync) { return sync.first == device; }))
    syncs_.emplace_back(device, std::move(temporary));
  bytes_ += waiting.bytes;
  entries_.push_back({std::move(waiting), tag_, device});
  step();
}

void SaveGroup::tag(std::size_t tag) {
  std::lock_guard lock(mutex_);
  tag_ = tag;
}

bool SaveGroup::empty() const {
  std::lock_guard lock(mutex_);
  return entries_.empty();
}

bool SaveGroup::full() const {
  std::lock_guard lock(mutex_);
  // Only reports: add never commits by itself.
  return entries_.size() >= kMostFiles || bytes_ >= kMostBytes;
}

void SaveGroup::commit() {
  std::lock_guard lock(mutex_);
  commitLocked();
}

std::vector<SaveGroup::Failure> SaveGroup::takeFailures() {
  std::lock_guard lock(mutex_);
  return std::exchange(failures_, {});
}

void SaveGroup::commitLocked() {
  if (entries_.empty()) return;
  step();
  // Every new text on disk before any rename: one sync for each file system.
  std::vector<std::pair<dev_t, int>> failedSyncs;
  // A failing file system is noted and the others still go ahead.
  for (auto& [device, descriptor] : syncs_)
    if (::syncfs(descriptor.get()) != 0) failedSyncs.emplace_back(device, errno);
  syncs_.clear();
  step();
  std::vector<std::string> folders;
  for (Entry& entry : entries_) {
    const Waiting& waiting = entry.waiting;
    int error = 0;
    for (const auto& [device, code] : failedSyncs)
      if (entry.device == device) error = code;
    // No rename after a failed sync, as the new bytes may not be on disk.
    if (!error && ::rename(waiting.temporary.c_str(), waiting.target.c_str()) != 0) error = errno;
    if (error) {
      ::unlink(waiting.temporary.c_str());
      failures_.push_back({entry.tag, waiting.target, std::string("cannot be written: ") + std::strerror(error)});
      continue;
    }
    step();
    std::string folder = folderOf(waiting.target);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
  }
  entries_.clear();
  bytes_ = 0;
  // Each rename durable: one sync a folder.
  for (const std::string& folder : folders) {
    syncFolder(folder);
    step();
  }
}
