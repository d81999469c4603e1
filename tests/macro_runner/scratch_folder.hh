// ScratchFolder: a folder of its own under the test's temporary folder for
// a macro test's macros and files, removed with all it holds when the test
// ends (a failed test leaves nothing behind either).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test_scratch {

class ScratchFolder {
public:
  // The folder's name starts with `prefix`, so a leftover says whose it is.
  explicit ScratchFolder(const std::string& prefix) : path_(make(prefix)) {}
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes the file byte for byte, its folders made first; gives its path.
  std::string write(const std::string& relative, const std::string& text) const {
    std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }

private:
  static std::filesystem::path make(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder for " + prefix);
    return pattern;
  }

  std::filesystem::path path_;
};

}  // namespace test_scratch
