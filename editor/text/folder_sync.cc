/*
 * Makes a folder's renames durable, at once or in a batch. With no holder counted, syncFolder
 * opens the folder and fsyncs it; otherwise it keeps an open descriptor in one process-wide map,
 * synced and emptied when the last holder goes or the map is full. One mutex guards count and map.
 */
#include "editor/text/folder_sync.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

#include "editor/text/descriptor.hh"

namespace {

// The folders a DeferredFolderSyncs keeps for their sync, by device and inode.
struct WaitingFolders {
  std::mutex mutex;
  int holders = 0;
  std::map<std::pair<dev_t, ino_t>, Descriptor> folders;

  void syncAll() {
    for (auto& [identity, folder] : folders) ::fsync(folder.get());
    folders.clear();
  }
};

WaitingFolders& waitingFolders() {
  static WaitingFolders waiting;
  return waiting;
}

Descriptor openFolder(const std::string& folder) {
  return Descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace

void syncFolder(const std::string& folder) {
  WaitingFolders& waiting = waitingFolders();
  std::unique_lock lock(waiting.mutex);
  if (waiting.holders == 0) {
    // Released first, so that other threads do not wait for this disk sync.
    lock.unlock();
    if (Descriptor opened = openFolder(folder); opened.valid()) ::fsync(opened.get());
    return;
  }
  struct stat status {};
  // A folder already in the map needs no second entry: its later fsync covers this rename too.
  if (::stat(folder.c_str(), &status) != 0 || waiting.folders.count({status.st_dev, status.st_ino})) return;
  // With 64 folders waiting, a 65th syncs and drops those, then waits alone.
  if (waiting.folders.size() >= DeferredFolderSyncs::kMostWaiting) waiting.syncAll();
  if (Descriptor opened = openFolder(folder); opened.valid())
    waiting.folders.emplace(std::pair{status.st_dev, status.st_ino}, std::move(opened));
}

DeferredFolderSyncs::DeferredFolderSyncs() {
  std::lock_guard lock(waitingFolders().mutex);
  ++waitingFolders().holders;
}

DeferredFolderSyncs::~DeferredFolderSyncs() {
  WaitingFolders& waiting = waitingFolders();
  std::lock_guard lock(waiting.mutex);
  if (--waiting.holders == 0) waiting.syncAll();
}

std::size_t DeferredFolderSyncs::waiting() {
  std::lock_guard lock(waitingFolders().mutex);
  return waitingFolders().folders.size();
}
