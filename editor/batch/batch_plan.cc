#include "editor/batch/batch_plan.hh"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <utility>

std::vector<std::vector<std::size_t>> shareByIdentity(const std::vector<std::string>& files, unsigned jobs) {
  // The files of each identity (device and inode), in the order first named.
  std::vector<std::vector<std::size_t>> groups;
  std::map<std::pair<dev_t, ino_t>, std::size_t> groupOf;
  for (std::size_t i = 0; i < files.size(); ++i) {
    struct stat status {};
    if (::stat(files[i].c_str(), &status) != 0) {
      groups.push_back({i});
      continue;
    }
    auto [place, added] = groupOf.try_emplace({status.st_dev, status.st_ino}, groups.size());
    if (added) groups.emplace_back();
    groups[place->second].push_back(i);
  }
  // Each group to the worker with the fewest files so far (the first of them on a tie).
  std::vector<std::vector<std::size_t>> plan(std::max(1u, jobs));
  for (const auto& group : groups) {
    auto least =
        std::min_element(plan.begin(), plan.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    least->insert(least->end(), group.begin(), group.end());
  }
  for (auto& indices : plan) std::sort(indices.begin(), indices.end());
  return plan;
}
