// What the recorder module holds outside its objects: the one resource
// library object, and the recorders and controllers it created, which live
// until the module leaves the process.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "document/macro_controller.hh"
#include "host/resource_library.hh"
#include "recorder/key_handler.hh"

class ModuleState {
public:
  static ModuleState& instance();
  ~ModuleState();

  // Constructed on first use; null until its construction has finished.
  IDynamicLinkLibrary* library();
  void ensureLibrary();

  TARQMacroController* keep(std::unique_ptr<TARQMacroController> controller);
  TARQKeyHandler* keep(std::unique_ptr<TARQKeyHandler> recorder);

private:
  ModuleState() = default;
  // Destroyed in this order at module termination: recorders, controllers
  // (which close their macro documents), then the library they read from.
  std::optional<IDynamicLinkLibrary> library_;
  std::vector<std::unique_ptr<TARQMacroController>> controllers_;
  std::vector<std::unique_ptr<TARQKeyHandler>> recorders_;
};
