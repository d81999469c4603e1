// Folder syncs: what makes a rename durable once the renamed file itself
// is on disk. A save syncs the folder at once; a run that saves many files
// (tarq --run) defers that to one sync of each folder at its end.
#pragma once

#include <cstddef>
#include <string>

// Syncs `folder`, which a file was just renamed in: now, or while a
// DeferredFolderSyncs lives, once when that goes.
void syncFolder(const std::string& folder);

// While one lives, the saves of the process make their renames durable
// with one sync of each folder when it goes, instead of one after every
// rename: for a run that saves many files, whose end is the moment every
// rename must be on disk. Each file is still synced before its rename, so
// a crash before then leaves each name with its old text or its new one,
// whole. Folders are told apart by identity, and at most kMostWaiting wait
// at once (each holds a descriptor): one more syncs those first.
class DeferredFolderSyncs {
public:
  static constexpr std::size_t kMostWaiting = 64;

  DeferredFolderSyncs();
  ~DeferredFolderSyncs();
  DeferredFolderSyncs(const DeferredFolderSyncs&) = delete;
  DeferredFolderSyncs& operator=(const DeferredFolderSyncs&) = delete;

  // The folders whose renames wait for their sync.
  static std::size_t waiting();
};
