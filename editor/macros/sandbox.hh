// The kernel's confinement of the process that runs an untrusted macro's
// interpreter: Landlock lets it read only the folders (and files) it is
// given and write, make or remove nothing anywhere; a seccomp filter lets it
// make no socket, no process, no program run, no trace and no signal to
// another process, and open nothing for writing. Both hold for the rest of
// the process's life and for every thread it makes after.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace editor::sandbox {

// Where the confined process may read: each folder with everything below
// it, and single files.
struct Reach {
  std::vector<std::string> folders;
  std::vector<std::string> files;
};

// What this kernel offers; probed once.
struct KernelFeatures {
  bool seccomp = false;
  int landlockAbi = 0;  // 0: no Landlock (too old a kernel, or turned off)
};
const KernelFeatures& kernelFeatures();
// The features taken from now on instead of the kernel's (a test of what a
// system without them does); nullopt: the kernel's again.
void assumeKernelFeatures(std::optional<KernelFeatures> features);

// Why an untrusted macro cannot be sandboxed here (the features missing,
// in the user's words), or nullopt when it can.
std::optional<std::string> whyUnavailable(const KernelFeatures& features);

// Confines the calling process, which must have one thread. Gives why it
// could not (nothing is then half done that loosens anything; the caller
// ends the process).
std::optional<std::string> confine(const Reach& reach);

}  // namespace editor::sandbox
