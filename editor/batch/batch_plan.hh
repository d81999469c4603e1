// Which worker of a batch run does which file. Names of one file (the same
// name twice, hard links, a symlink and its target) go to one worker, which
// edits them in turn in the order named, as a run with one job would; two
// workers never edit one file at the same time.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// For each of `jobs` workers, the indices into `files` it does, in order.
// A name that is not there is a file of its own.
std::vector<std::vector<std::size_t>> shareByIdentity(const std::vector<std::string>& files, unsigned jobs);
