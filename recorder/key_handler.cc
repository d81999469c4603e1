/*
 * Captures what the editor's client window receives and passes it on in two ways. Keystrokes and
 * menu commands are copied into the queue and left unconsumed, while a record notification is
 * consumed and, when the controller has its macro open, becomes macro text. The macro text state
 * lives here and outlasts the writer made for each notice. attachParts and detachParts act on
 * clientWindow, so refreshClientWindow has to set it before they run.
 */
#include "recorder/key_handler.hh"

#include <new>

#include "host/editor_interface.hh"
#include "host/iexception.hh"
#include "host/instrumentation.hh"
#include "host/message_ids.hh"
#include "macro/macro_writer.hh"

bool TARQRecordHandler::dispatchHandlerEvent(IEvent& event) {
  return event.eventId() == event_id::record && record(event);
}

bool TARQRecordHandler::record(IEvent&) { return false; }

TARQKeyHandler::TARQKeyHandler(IDynamicLinkLibrary* library, WindowHandle clientHandle, IString homeDocnum,
                               TARQMacroController* controller, int capacity, std::int32_t propagate,
                               bool fillTable)
    : errorHandler(library, propagate),
      queue(capacity),
      homeDocnum(std::move(homeDocnum)),
      clientWindow(nullptr),
      rc(0),
      recording(0),
      lineClosed(1),
      started(0),
      playingBack(0),
      controller(nullptr) {
  if (host::faults().active()) host::raiseAtPoint("construct TARQKeyHandler");
  refreshClientWindow(clientHandle);
  // Without the table the controller member stays null too, so record consumes notifications but
  // writes nothing.
  if (fillTable) {
    initPrim();
    this->controller = controller;
  }
}

TARQKeyHandler::TARQKeyHandler(IDynamicLinkLibrary* library, WindowHandle clientHandle, IString homeDocnum,
                               TARQMacroController* controller, int capacity, std::int32_t propagate)
    : TARQKeyHandler(library, clientHandle, std::move(homeDocnum), controller, capacity, propagate, true) {}

TARQKeyHandler::TARQKeyHandler(IDynamicLinkLibrary* library, WindowHandle clientHandle, IString homeDocnum,
                               int capacity, std::int32_t propagate)
    : TARQKeyHandler(library, clientHandle, std::move(homeDocnum), nullptr, capacity, propagate, false) {}

TARQKeyHandler::TARQKeyHandler(IDynamicLinkLibrary* library, WindowHandle clientHandle, IString homeDocnum,
                               TARQMacroController* controller, std::int32_t propagate)
    : TARQKeyHandler(library, clientHandle, std::move(homeDocnum), controller, kDefaultCapacity, propagate, true) {}

TARQKeyHandler::TARQKeyHandler(IDynamicLinkLibrary* library, WindowHandle clientHandle, IString homeDocnum,
                               std::int32_t propagate)
    : TARQKeyHandler(library, clientHandle, std::move(homeDocnum), nullptr, kDefaultCapacity, propagate, false) {}

// The handler bases detach themselves from every window as they go, so no
// window can route an event to a destroyed recorder.
TARQKeyHandler::~TARQKeyHandler() = default;

bool TARQKeyHandler::record(IEvent& event) {
  // The event's first parameter carries the address of the notice, which is read before this call
  // returns. The event is consumed even when nothing is written.
  if (controller && controller->isOpen == 1) writeValue(static_cast<unsigned long>(event.parameter1()), 0);
  return true;
}

int TARQKeyHandler::writeValue(unsigned long notice, int halt) {
  // The writer is a temporary, but it holds references to rc, lineClosed and openLineLength_, so a
  // character line opened by one notice can be continued by the next.
  return MacroWriter(controller, primTable, errorHandler.library, rc, lineClosed, openLineLength_)
      .writeValue(notice, halt);
}

int TARQKeyHandler::initPrim() {
  try {
    primTable.addKeyPrimitives();
  } catch (const IException&) {
    return 0;
  }
  return 1;
}

IString TARQKeyHandler::getPrim(int code) const { return primTable.nameOf(code); }

void TARQKeyHandler::refreshClientWindow(WindowHandle handle) {
  if (IWindow::findWindow(handle)) {
    // An earlier wrapper stays in ownedWindow_ on this path; ownsClientWindow compares the two
    // pointers and so does not take the layer's object for ours.
    clientWindow = IWindow::findWindow(handle);
    return;
  }
  // Emptied before the old wrapper goes, so that it never names a
  // destroyed object, not even when no new one can be made.
  clientWindow = nullptr;
  ownedWindow_.reset();
  try {
    ownedWindow_ = IWindow::wrapWindow(handle);
  } catch (const std::bad_alloc&) {
    return;
  }
  // Null when the handle names no existing window, since wrapWindow then gives no object.
  clientWindow = ownedWindow_.get();
}

void TARQKeyHandler::goHome() { TarqCall("GODOC", "DOCNUM " + homeDocnum); }

void TARQKeyHandler::showPlain(std::uint32_t msgId, const IString& suffix) {
  goHome();
  TarqCall("MSG", messageText(errorHandler.library, msgId) + suffix);
}

bool TARQKeyHandler::queueEvent(const IEvent& event) {
  // A refused event is reported to the user but still goes on to the editor; it is only absent
  // from a later playback.
  if (queue.addToQ(event) != 0) showPlain(message::outOfMemory);
  return false;  // the editor always gets the event
}

bool TARQKeyHandler::key(IKeyboardEvent& event) { return queueEvent(event); }

bool TARQKeyHandler::command(ICommandEvent& event) {
  if (event.commandSource() != ICommandEvent::menu) return false;
  return queueEvent(event);
}

void TARQKeyHandler::attachParts() {
  // Each base has an IHandler of its own, so the calls must name the base and the window gets
  // three separate handlers. The last one attached sees an event first: record, then command, then
  // keyboard.
  IKeyboardHandler::attachTo(clientWindow);
  ICommandHandler::attachTo(clientWindow);
  TARQRecordHandler::attachTo(clientWindow);
}

void TARQKeyHandler::detachParts() {
  IKeyboardHandler::detachFrom(clientWindow);
  ICommandHandler::detachFrom(clientWindow);
  TARQRecordHandler::detachFrom(clientWindow);
}
