// Which files of a batch run go together. Names of one file (the same name
// twice, hard links, a symlink and its target) are one group, which one
// worker edits in turn in the order named, as a run with one job would; two
// workers never edit one file at the same time.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The groups of indices into `files`, in the order their first names come;
// a name that is not there is a group of its own. `jobs`: how many threads
// may look at the files (a long list is looked at by several).
std::vector<std::vector<std::size_t>> groupByIdentity(const std::vector<std::string>& files, unsigned jobs);
