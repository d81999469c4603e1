// Recorder creation for the load call: the macro controller and the
// recorder, tied to the document that is current now (the home document).
#include <new>

#include "entry/commands.hh"
#include "entry/module_state.hh"
#include "host/instrumentation.hh"
#include "host/message_ids.hh"

namespace {

int showCreationMessage(const IString& homeDocnum, IDynamicLinkLibrary* library) {
  TarqCall("GODOC", "DOCNUM " + homeDocnum);
  TarqCall("MSG", messageText(library, message::outOfMemory));
  return 1;
}

// Allocation that reports failure as null, as the platform allocator does;
// a fault rule can make it fail.
template <typename Object, typename... Arguments>
std::unique_ptr<Object> allocate(const char* point, Arguments&&... arguments) {
  if (host::faults().active() && host::faults().point(point) != host::PointAction::none) return nullptr;
  return std::unique_ptr<Object>(new (std::nothrow) Object(std::forward<Arguments>(arguments)...));
}

}  // namespace

int createRecorder(void** slot, InstanceHandle instance, WindowHandle client, IDynamicLinkLibrary* library) {
  char buffer[kValueBufferSize];
  IString homeDocnum(EditQueryParameter(instance, 0, "DOCNUM", buffer));
  auto& state = ModuleState::instance();

  TARQMacroController* controller = nullptr;
  try {
    if (auto made = allocate<TARQMacroController>("new TARQMacroController", library, homeDocnum, 0))
      controller = state.keep(std::move(made));
  } catch (const IException&) {
    return showCreationMessage(homeDocnum, library);
  }

  TARQKeyHandler* recorder = nullptr;
  try {
    if (auto made = allocate<TARQKeyHandler>("new TARQKeyHandler", library, client, homeDocnum, controller, 0))
      recorder = state.keep(std::move(made));
  } catch (const IException&) {
    return showCreationMessage(homeDocnum, library);
  }

  *slot = recorder;
  return recorder ? 0 : showCreationMessage(homeDocnum, library);
}
