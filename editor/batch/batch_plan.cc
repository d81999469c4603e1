#include "editor/batch/batch_plan.hh"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace {

using Identity = std::optional<std::pair<dev_t, ino_t>>;

// Each file's device and inode (none: it is not there). A long list is
// looked at by several threads, each a share of the names: the run's
// workers wait for this before they start.
std::vector<Identity> identities(const std::vector<std::string>& files, unsigned jobs) {
  std::vector<Identity> found(files.size());
  auto look = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      struct stat status {};
      if (::stat(files[i].c_str(), &status) == 0) found[i] = std::pair(status.st_dev, status.st_ino);
    }
  };
  constexpr std::size_t kShare = 512;
  const std::size_t shares = std::min<std::size_t>(std::max(1u, jobs), (files.size() + kShare - 1) / kShare);
  if (shares <= 1) {
    look(0, files.size());
    return found;
  }
  const std::size_t each = (files.size() + shares - 1) / shares;
  {
    std::vector<std::jthread> lookers;
    for (std::size_t begin = each; begin < files.size(); begin += each) {
      try {
        lookers.emplace_back(look, begin, std::min(files.size(), begin + each));
      } catch (const std::system_error&) {
        look(begin, std::min(files.size(), begin + each));
      }
    }
    look(0, std::min(files.size(), each));
  }
  return found;
}

}  // namespace

std::vector<std::vector<std::size_t>> groupByIdentity(const std::vector<std::string>& files, unsigned jobs) {
  // The files of each identity (device and inode), in the order first named.
  std::vector<std::vector<std::size_t>> groups;
  std::map<std::pair<dev_t, ino_t>, std::size_t> groupOf;
  const std::vector<Identity> found = identities(files, jobs);
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!found[i]) {
      groups.push_back({i});
      continue;
    }
    auto [place, added] = groupOf.try_emplace(*found[i], groups.size());
    if (added) groups.emplace_back();
    groups[place->second].push_back(i);
  }
  return groups;
}
