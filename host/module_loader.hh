// How a module name becomes a loaded shared object. A module NAME lives in
// the file NAME.so, looked for in this order:
//   1. each directory of the environment variable TARQ_MODULE_PATH (':'-separated);
//   2. the directory that holds the host library itself (where the build and
//      an installation put the editor's modules);
//   3. the system's library search path (dlopen of the bare file name).
#pragma once

#include <string>
#include <string_view>

namespace host {

inline constexpr char kModulePathVariable[] = "TARQ_MODULE_PATH";

// A loaded module; unloading happens when the last copy goes.
class ModuleHandle {
public:
  ModuleHandle() = default;
  ~ModuleHandle();
  ModuleHandle(ModuleHandle&& other) noexcept : handle_(other.handle_), path_(std::move(other.path_)) {
    other.handle_ = nullptr;
  }
  ModuleHandle& operator=(ModuleHandle&& other) noexcept;
  ModuleHandle(const ModuleHandle&) = delete;
  ModuleHandle& operator=(const ModuleHandle&) = delete;

  // Raises IException naming the module and every place looked in.
  static ModuleHandle load(std::string_view moduleName);

  bool loaded() const { return handle_ != nullptr; }
  void* symbol(const char* name) const;
  const std::string& path() const { return path_; }

private:
  void* handle_ = nullptr;
  std::string path_;
};

}  // namespace host
