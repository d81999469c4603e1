// A folder of its own for a test that drives the real editor with the
// recorder module: HOME, the XDG folders and TMPDIR point into it, it holds
// macros/profile.tq (TARQ_RECORDER_MACROS names the folder) and home.txt,
// and it is the current folder while the test runs.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

namespace test_workspace {

namespace fs = std::filesystem;

// Points a variable somewhere else for the test's lifetime.
class ScopedVariable {
public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
  const char* name_;
  std::optional<std::string> old_;
};

// A folder of its own that the test works in and that HOME, the XDG
// folders and TMPDIR point into; removed afterwards.
class Workspace {
public:
  Workspace() : folder_(makeFolder()), previous_(fs::current_path()) {
    fs::create_directories(folder_ / "macros");
    std::ofstream(folder_ / "macros" / "profile.tq") << "/* profile */\n";
    std::ofstream(folder_ / "home.txt") << "home line\n";
    fs::current_path(folder_);
  }
  ~Workspace() {
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

private:
  static fs::path makeFolder() {
    std::string pattern = (fs::temp_directory_path() / "tarq-recorder-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
  }

  fs::path folder_;
  fs::path previous_;

public:
  ScopedVariable home{"HOME", folder_.string()};
  ScopedVariable config{"XDG_CONFIG_HOME", (folder_ / "config").string()};
  ScopedVariable state{"XDG_STATE_HOME", (folder_ / "state").string()};
  ScopedVariable data{"XDG_DATA_HOME", (folder_ / "data").string()};
  ScopedVariable temporary{"TMPDIR", folder_.string()};
  ScopedVariable macros{"TARQ_RECORDER_MACROS", "macros"};
};

}  // namespace test_workspace
