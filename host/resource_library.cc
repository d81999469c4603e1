/*
 * Reads message texts through a function looked up in a loaded module, which stays open while the
 * load count is above zero. Only the first load and the last unload touch the module, so each
 * successful load needs its own unload.
 */
#include "host/resource_library.hh"

#include "host/iexception.hh"
#include "host/message_module.hh"

IDynamicLinkLibrary::IDynamicLinkLibrary(const IString& moduleName) : name_(moduleName) {}

IDynamicLinkLibrary& IDynamicLinkLibrary::loadModule() {
  if (loads_ == 0) {
    // Held in a local until the symbol is found, so that a throw leaves the members and the count
    // unchanged.
    host::ModuleHandle module = host::ModuleHandle::load(name_.view());
    auto text = reinterpret_cast<TextFunction>(module.symbol(kMessageTextSymbol));
    if (!text) throw IException("module " + name_.str() + " (" + module.path() + ") has no " + kMessageTextSymbol);
    module_ = std::move(module);
    text_ = text;
  }
  ++loads_;
  return *this;
}

IDynamicLinkLibrary& IDynamicLinkLibrary::unloadModule() {
  if (loads_ > 0 && --loads_ == 0) {
    // Cleared first, because it points into the module that the next line closes.
    text_ = nullptr;
    module_ = host::ModuleHandle();
  }
  return *this;
}

IString IDynamicLinkLibrary::messageText(std::uint32_t number) const {
  if (!text_) return IString("Message " + std::to_string(number) + " unavailable: " + name_.str() + " is not loaded");
  const char* text = text_(number);
  if (!text) return IString("Message " + std::to_string(number) + " not found in " + name_.str());
  return IString(text);
}

IString messageText(const IDynamicLinkLibrary* library, std::uint32_t number) {
  return library ? library->messageText(number) : IString();
}
