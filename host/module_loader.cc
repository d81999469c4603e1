/*
 * Finds a module's shared object by trying candidate paths in turn and hands back a handle that
 * owns the dlopen reference. The directories from searchDirectories() come first, then the bare
 * file name, and an exception lists the places when nothing opened. A handle gives up its
 * reference on destruction or when another is moved into it, so pointers from symbol() must not be
 * used after that.
 */
#include "host/module_loader.hh"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "host/iexception.hh"

namespace host {

namespace {

std::string hostLibraryDirectory() {
  Dl_info info{};
  // dladdr maps the address of this very function back to the file it was loaded from, which is
  // how the library learns its own directory.
  if (dladdr(reinterpret_cast<void*>(&hostLibraryDirectory), &info) == 0 || !info.dli_fname) return {};
  std::filesystem::path path(info.dli_fname);
  return path.has_parent_path() ? path.parent_path().string() : std::string(".");
}

std::vector<std::string> searchDirectories() {
  std::vector<std::string> directories;
  if (const char* list = std::getenv(kModulePathVariable)) {
    std::string_view rest(list);
    while (!rest.empty()) {
      auto colon = rest.find(':');
      std::string_view entry = rest.substr(0, colon);
      if (!entry.empty()) directories.emplace_back(entry);
      // Empty entries are dropped: "/a::/b" yields /a, then an empty entry that is skipped, then
      // /b.
      rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
  }
  if (auto own = hostLibraryDirectory(); !own.empty()) directories.push_back(own);
  return directories;
}

}  // namespace

ModuleHandle::~ModuleHandle() {
  if (handle_) dlclose(handle_);
}

ModuleHandle& ModuleHandle::operator=(ModuleHandle&& other) noexcept {
  // Without this test a self-assignment would close the module and lose its handle.
  if (this != &other) {
    if (handle_) dlclose(handle_);
    handle_ = other.handle_;
    path_ = std::move(other.path_);
    other.handle_ = nullptr;
  }
  return *this;
}

ModuleHandle ModuleHandle::load(std::string_view moduleName) {
  std::string file = std::string(moduleName) + ".so";
  std::string looked;
  std::string lastError;
  auto tryOpen = [&](const std::string& path) -> ModuleHandle {
    ModuleHandle module;
    module.handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module.handle_) {
      module.path_ = path;
    } else if (const char* error = dlerror()) {
      lastError = error;
    }
    return module;
  };
  for (const std::string& directory : searchDirectories()) {
    std::string path = directory + "/" + file;
    looked += " " + path;
    // An absent file is passed over without calling dlopen; one that exists but cannot be opened
    // does not end the search either.
    if (access(path.c_str(), F_OK) != 0) continue;
    if (auto module = tryOpen(path); module.loaded()) return module;
  }
  looked += " " + file + " (system library path)";
  if (auto module = tryOpen(file); module.loaded()) return module;
  throw IException("module " + std::string(moduleName) + " not found; looked in:" + looked +
                   (lastError.empty() ? "" : " (" + lastError + ")"));
}

void* ModuleHandle::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

}  // namespace host
