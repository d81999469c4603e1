/*
 * Queues keystrokes and menu commands for playback while the editor still processes them, and
 * passes record notices to a macro writer when a macro document is open. A keystroke reaches key
 * first, which notes the queue length in lastKeyAt_; after that a record notice settles it, or a
 * refusal takes it back out of the queue. The rest keeps the client window pointer and the home
 * document valid: keepHome picks a new home and stores a note, which sayNewHome shows later.
 */
#include "recorder/key_handler.hh"

#include <new>

#include "host/editor_interface.hh"
#include "host/iexception.hh"
#include "host/instrumentation.hh"
#include "host/message_ids.hh"
#include "macro/macro_writer.hh"

bool TARQRecordHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() == event_id::refused) return refused(event);
  return event.eventId() == event_id::record && record(event);
}

bool TARQRecordHandler::record(IEvent&) { return false; }
bool TARQRecordHandler::refused(IEvent&) { return false; }

TARQKeyHandler::TARQKeyHandler(IDynamicLinkLibrary* library, WindowHandle clientHandle, IString homeDocnum,
                               TARQMacroController* controller, int capacity, std::int32_t propagate, bool fillTable)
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
  // Without fillTable the table stays empty and the member controller stays null, so record
  // notices are consumed but write nothing. The parameter hides the member of the same name, hence
  // the this-> below.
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

bool TARQKeyHandler::refused(IEvent&) {
  // The keystroke goes only while it is still the last event. If it was queued fifth, lastKeyAt_
  // is 5; should a menu command have raised the count to 6 since, nothing is dropped, as that
  // would remove the command instead.
  if (lastKeyAt_ != 0 && queue.numberOfElements() == lastKeyAt_) queue.dropLastQ();
  lastKeyAt_ = 0;
  return true;
}

bool TARQKeyHandler::record(IEvent& event) {
  // The notice shows that the editor took the key, so a refusal arriving later must not remove it.
  // This happens even when no macro is open.
  lastKeyAt_ = 0;
  if (controller && controller->isOpen == 1) writeValue(static_cast<unsigned long>(event.parameter1()), 0);
  return true;
}

int TARQKeyHandler::writeValue(unsigned long notice, int halt) {
  // The writer lives for one notice only. It holds references to rc, lineClosed and
  // openLineLength_, so an open character line carries over to the next call.
  return MacroWriter(controller, primTable, errorHandler.library, rc, lineClosed, openLineLength_)
      .writeValue(notice, halt);
}

int TARQKeyHandler::initPrim() {
  try {
    // After a failure the rows added so far stay in the table. The constructor ignores the result,
    // so a recorder can exist with a partly filled table.
    primTable.addKeyPrimitives();
  } catch (const IException&) {
    return 0;
  }
  return 1;
}

IString TARQKeyHandler::getPrim(int code) const { return primTable.nameOf(code); }

void TARQKeyHandler::refreshClientWindow(WindowHandle handle) {
  if (IWindow::findWindow(handle)) {
    // An earlier wrapper may stay in ownedWindow_ here; ownsClientWindow compares the pointers to
    // tell whether it is the one in use.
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
  // Null when the handle names no existing window, since wrapWindow then returns no object.
  clientWindow = ownedWindow_.get();
}

namespace {

bool documentOpen(const IString& docnum) {
  TARQValue open;
  return !docnum.isWhiteSpace() && open.query("DOCOPEN." + docnum) == "ON";
}

}  // namespace

void TARQKeyHandler::keepHome() {
  TARQValue homeOpen;
  // An editor that cannot say is taken at its word that the home is there.
  if (homeOpen.query("DOCOPEN." + homeDocnum) != "OFF") return;
  // With no macro open this is an empty text, so the comparisons below rule out no real document.
  const IString macro = controller && controller->isOpen == 1 ? controller->macroDocnum.value() : IString();
  TARQValue current;
  IString user = current.query("DOCNUM");
  if (user == macro || !documentOpen(user)) {
    // The first other document of the ring; a list cut short at the value's
    // length still begins with whole numbers, each checked.
    TARQValue documents;
    user = IString();
    // With the list "3 7 9", where 3 is the macro and 7 is no longer open, the loop passes over
    // both and takes 9.
    for (IString rest = documents.query("DOCLIST"); !rest.isWhiteSpace(); rest = rest.removeFirstWord())
      if (rest.firstWord() != macro && documentOpen(rest.firstWord())) {
        user = rest.firstWord();
        break;
      }
  }
  if (user.empty()) return;  // only the macro document is open: nowhere else to record
  homeDocnum = user;
  // The controller keeps its own home number, which has to change together with the recorder's.
  if (controller) controller->homeDocnum = user;
  // The switch comes before the query below, because NAME is asked without a document number.
  goHome();
  TARQValue name;
  const IString& shown = name.query("NAME");
  newHomeNote_ = messageText(errorHandler.library, message::newHome) + (shown.empty() ? "document " + user : shown);
}

void TARQKeyHandler::sayNewHome() {
  if (newHomeNote_.empty()) return;
  TarqCall("MSG", newHomeNote_);
  // Cleared once shown, so that a second call stays silent.
  newHomeNote_ = IString();
}

void TARQKeyHandler::goHome() { TarqCall("GODOC", "DOCNUM " + homeDocnum); }

void TARQKeyHandler::showPlain(std::uint32_t msgId, const IString& suffix) {
  goHome();
  TarqCall("MSG", messageText(errorHandler.library, msgId) + suffix);
}

bool TARQKeyHandler::queueEvent(const IEvent& event) {
  if (queue.addToQ(event) != 0) showPlain(message::outOfMemory);
  return false;  // the editor always gets the event
}

bool TARQKeyHandler::key(IKeyboardEvent& event) {
  const std::size_t before = queue.numberOfElements();
  queueEvent(event);
  // When the queue could not take the key, the count has not grown and 0 is stored; a refusal then
  // leaves the older last event in place.
  lastKeyAt_ = queue.numberOfElements() > before ? queue.numberOfElements() : 0;
  return false;
}

bool TARQKeyHandler::command(ICommandEvent& event) {
  if (event.commandSource() != ICommandEvent::menu) return false;
  return queueEvent(event);
}

void TARQKeyHandler::attachParts() {
  // Each base has its own IHandler part, so the recorder attaches three times. The record handler
  // goes last and is therefore asked first.
  IKeyboardHandler::attachTo(clientWindow);
  ICommandHandler::attachTo(clientWindow);
  TARQRecordHandler::attachTo(clientWindow);
}

void TARQKeyHandler::detachParts() {
  // Works on the current clientWindow, so it has to run before refreshClientWindow points
  // elsewhere, or the old window keeps its handlers.
  IKeyboardHandler::detachFrom(clientWindow);
  ICommandHandler::detachFrom(clientWindow);
  TARQRecordHandler::detachFrom(clientWindow);
}
