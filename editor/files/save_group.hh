// Durable renames: a save syncs its folder at once after its rename; a run
// that saves many files (tarq --run) makes them durable in groups instead,
// paying for the disk's flush once a group rather than once a file.
//
// While a SaveGroup lives, a save that replaces a file (a new temporary file
// renamed over it) writes its temporary file and stops there: the group
// keeps it. A commit then makes every waiting temporary file durable at once
// (one syncfs for each file system), renames each over its file in the order
// saved, and syncs each folder once. Whenever a crash comes, each file holds
// its old text (its rename not made, or lost with the folder's sync) or its
// new one (whose bytes were on disk before its rename): never a part.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "editor/files/descriptor.hh"

// Syncs `folder`, which a file was just renamed in.
void syncFolder(const std::string& folder);

class SaveGroup {
public:
  // A commit is due at this many files or bytes waiting.
  static constexpr std::size_t kMostFiles = 512;
  static constexpr std::size_t kMostBytes = std::size_t{64} << 20;

  SaveGroup();
  // Commits what still waits.
  ~SaveGroup();
  SaveGroup(const SaveGroup&) = delete;
  SaveGroup& operator=(const SaveGroup&) = delete;

  // The group of this process, if one lives.
  static SaveGroup* active();
  // Commits when the file of that identity has a save waiting in the group
  // of this process: it is about to be read or written again, and must be
  // what was saved. True when it committed (the file is then another inode).
  static bool settle(dev_t device, ino_t inode);

  struct Waiting {
    std::string temporary;  // holds the new text, written but not synced
    std::string target;     // the file it is renamed over
    dev_t device = 0;       // the target's identity before the rename
    ino_t inode = 0;
    std::size_t bytes = 0;
    dev_t fileSystem = 0;  // the temporary file's (its st_dev)
  };
  // Takes a written temporary file (its descriptor still open, so that the
  // file system's write errors since are reported to its sync).
  void add(Waiting waiting, Descriptor temporary);

  // The saves that follow are told apart by `tag` in the failures.
  void tag(std::size_t tag);
  bool empty() const;
  bool full() const;
  // Makes every waiting save durable and renames it into place.
  void commit();

  struct Failure {
    std::size_t tag = 0;
    std::string target;
    std::string reason;
  };
  // The saves whose commit failed (each file then keeps its old text) since
  // the last call.
  std::vector<Failure> takeFailures();

private:
  struct Entry {
    Waiting waiting;
    std::size_t tag = 0;
    dev_t device = 0;  // the temporary file's file system
  };
  void commitLocked();
  bool holdsLocked(dev_t device, ino_t inode) const;

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  // For each file system the group wrote to: the first temporary file's
  // descriptor, opened before any of the group's bytes were written.
  std::vector<std::pair<dev_t, Descriptor>> syncs_;
  std::size_t bytes_ = 0;
  std::size_t tag_ = 0;
  std::vector<Failure> failures_;
};
