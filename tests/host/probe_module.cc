// A module for the shared-registry test: loaded with dlopen, it reaches the
// windows of the program that loaded it through the one host library.
#include "host/window_services.hh"

namespace {
class CountingHandler : public IKeyboardHandler {
public:
  int keys = 0;
  bool key(IKeyboardEvent&) override {
    ++keys;
    return false;
  }
};
}  // namespace

// Finds the window, attaches, delivers one key and gives the number of keys
// the handler saw (-1 when the window is unknown here).
extern "C" __attribute__((visibility("default"))) int probeDeliver(WindowHandle handle) {
  IWindow* window = IWindow::findWindow(handle);
  if (!window) return -1;
  CountingHandler handler;
  handler.attachTo(window);
  window->deliver(IKeyboardEvent::make(handle, 'x'));
  return handler.keys;
}
