// IDynamicLinkLibrary: a resource module from which message texts are read
// by number. Loads are counted, so the texts stay readable for every editor
// instance between its own loadModule and unloadModule.
#pragma once

#include <cstdint>
#include <string>

#include "host/istring.hh"
#include "host/message_module.hh"
#include "host/module_loader.hh"

class IDynamicLinkLibrary {
public:
  explicit IDynamicLinkLibrary(const IString& moduleName);
  ~IDynamicLinkLibrary() = default;
  IDynamicLinkLibrary(const IDynamicLinkLibrary&) = delete;
  IDynamicLinkLibrary& operator=(const IDynamicLinkLibrary&) = delete;

  // Raises IException when the module cannot be found or has no texts.
  IDynamicLinkLibrary& loadModule();
  IDynamicLinkLibrary& unloadModule();
  bool isModuleLoaded() const { return loads_ > 0; }
  int loadCount() const { return loads_; }
  const IString& moduleName() const { return name_; }

  // The text of a message; a number the module lacks, or a module that is
  // not loaded, gives a text that says so.
  IString messageText(std::uint32_t number) const;

private:
  using TextFunction = TarqMessageTextFunction;
  IString name_;
  host::ModuleHandle module_;
  TextFunction text_ = nullptr;
  int loads_ = 0;
};

// The text of a message from a library that may be missing: a recorder
// built without one shows and writes empty texts.
IString messageText(const IDynamicLinkLibrary* library, std::uint32_t number);
