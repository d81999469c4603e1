#include "entry/module_state.hh"

#include "host/message_module.hh"

ModuleState& ModuleState::instance() {
  static ModuleState state;
  return state;
}

// By now every editor instance has made its unload call and the macro
// documents belong to the editor alone: the controllers go without sending
// it anything.
ModuleState::~ModuleState() {
  for (auto& controller : controllers_) controller->isOpen = 0;
  recorders_.clear();
  controllers_.clear();
  library_.reset();
}

IDynamicLinkLibrary* ModuleState::library() { return library_ ? &*library_ : nullptr; }

void ModuleState::ensureLibrary() {
  if (!library_) library_.emplace(kMessageModuleName);
}

TARQMacroController* ModuleState::keep(std::unique_ptr<TARQMacroController> controller) {
  controllers_.push_back(std::move(controller));
  return controllers_.back().get();
}

TARQKeyHandler* ModuleState::keep(std::unique_ptr<TARQKeyHandler> recorder) {
  recorders_.push_back(std::move(recorder));
  return recorders_.back().get();
}
