/*
 * Keeps a registry of windows by handle and passes events to the handlers attached to them. An
 * event goes to the newest handler first, then to older ones, and reaches the window's procedure
 * if none of them returns true. Attachments are stored in both directions, window to handlers and
 * handler to windows, so either side can go away and be removed from the other. A window destroyed
 * while it is handling an event is only marked, and its record is removed when the outermost
 * delivery ends.
 */
#include "host/window_services.hh"

#include <algorithm>
#include <array>
#include <new>
#include <unordered_map>
#include <vector>

#include "host/instrumentation.hh"

namespace {

struct WindowRecord {
  IWindow::Procedure procedure;
  std::vector<IHandler*> handlers;  // in attach order
  // Not owned: the object made by create(), cleared by its destructor. It stays null for the
  // object window, so findWindow() gives null for that handle.
  IWindow* held = nullptr;
  // A count and not a flag, because a handler may deliver another event to the same window.
  int deliveries = 0;  // deliveries in progress
  bool destroyPending = false;
};

class Registry {
public:
  static Registry& instance() {
    static Registry registry;
    return registry;
  }

  WindowHandle add(IWindow::Procedure procedure) {
    // Handles come from a rising counter, 0x1001 and then 0x1002, so a handle kept after its
    // window is gone does not match the next window created.
    WindowHandle handle = nextHandle_++;
    auto record = std::make_shared<WindowRecord>();
    record->procedure = std::move(procedure);
    windows_.emplace(handle, std::move(record));
    return handle;
  }

  std::shared_ptr<WindowRecord> find(WindowHandle handle) const {
    auto it = windows_.find(handle);
    return it == windows_.end() ? nullptr : it->second;
  }

  // Without taking a share: for a delivery, during which the record cannot
  // go (its removal waits for the delivery to end).
  WindowRecord* lookUp(WindowHandle handle) const {
    auto it = windows_.find(handle);
    return it == windows_.end() ? nullptr : it->second.get();
  }

  void remove(WindowHandle handle) {
    auto it = windows_.find(handle);
    if (it == windows_.end()) return;
    // Changes only windowsOf_, so neither the handler list being walked nor the iterator into
    // windows_ is disturbed.
    for (IHandler* handler : it->second->handlers) forget(handler, handle);
    windows_.erase(it);
  }

  void attach(IHandler* handler, WindowHandle handle) {
    auto record = find(handle);
    if (!record) return;
    auto& handlers = record->handlers;
    // A second attach to the same window is ignored, so a handler keeps its first place in the
    // order and gets an event once.
    if (std::find(handlers.begin(), handlers.end(), handler) != handlers.end()) return;
    handlers.push_back(handler);
    windowsOf_[handler].push_back(handle);
  }

  void detach(IHandler* handler, WindowHandle handle) {
    if (auto record = find(handle)) std::erase(record->handlers, handler);
    forget(handler, handle);
  }

  // Erases from the records directly. Calling detach() here would shrink, through forget(), the
  // very vector that the loop walks.
  void detachEverywhere(IHandler* handler) {
    auto it = windowsOf_.find(handler);
    if (it == windowsOf_.end()) return;
    for (WindowHandle handle : it->second)
      if (auto record = find(handle)) std::erase(record->handlers, handler);
    windowsOf_.erase(it);
  }

  bool attached(const IHandler* handler, WindowHandle handle) const {
    auto record = find(handle);
    return record && std::find(record->handlers.begin(), record->handlers.end(), handler) != record->handlers.end();
  }

  WindowHandle objectWindow() {
    // Created on first request; 0 can mean "not made yet" because the counter starts above it. Its
    // procedure leaves every event unhandled.
    if (objectWindow_ == 0) objectWindow_ = add([](const IEvent&) { return false; });
    return objectWindow_;
  }

private:
  void forget(IHandler* handler, WindowHandle handle) {
    auto it = windowsOf_.find(handler);
    if (it == windowsOf_.end()) return;
    std::erase(it->second, handle);
    // Drops the entry with its last window, so that a handler attached nowhere has no entry in
    // windowsOf_.
    if (it->second.empty()) windowsOf_.erase(it);
  }

  std::unordered_map<WindowHandle, std::shared_ptr<WindowRecord>> windows_;
  std::unordered_map<const IHandler*, std::vector<WindowHandle>> windowsOf_;
  WindowHandle nextHandle_ = 0x1001;
  WindowHandle objectWindow_ = 0;
};

class HeldWindow final : public IWindow {
public:
  explicit HeldWindow(WindowHandle handle) : IWindow(handle, true) {}
};

class WrappedWindow final : public IWindow {
public:
  explicit WrappedWindow(WindowHandle handle) : IWindow(handle, false) {}
};

// Compares pointers without following them, so it may be asked about a handler that has been
// destroyed since the snapshot was taken.
bool stillAttached(const WindowRecord& record, IHandler* handler) {
  return std::find(record.handlers.begin(), record.handlers.end(), handler) != record.handlers.end();
}

}  // namespace

IWindow::~IWindow() {
  if (!owning_) return;
  auto& registry = Registry::instance();
  auto record = registry.find(handle_);
  if (!record) return;
  // Cleared before the choice below, so findWindow() cannot return the dying object even if the
  // record has to stay for a while.
  record->held = nullptr;
  if (record->deliveries > 0)
    record->destroyPending = true;  // the delivery in progress finishes it
  else
    registry.remove(handle_);
}

std::unique_ptr<IWindow> IWindow::create(Procedure procedure) {
  WindowHandle handle = Registry::instance().add(std::move(procedure));
  auto window = std::make_unique<HeldWindow>(handle);
  Registry::instance().find(handle)->held = window.get();
  return window;
}

IWindow* IWindow::findWindow(WindowHandle handle) {
  auto record = Registry::instance().find(handle);
  return record ? record->held : nullptr;
}

std::unique_ptr<IWindow> IWindow::wrapWindow(WindowHandle handle) {
  if (!exists(handle)) return nullptr;
  // The point "wrapWindow": `fail` makes no object, `throw` fails the
  // allocation as running out of storage would.
  if (host::faults().active()) {
    host::PointAction action = host::faults().point("wrapWindow");
    if (action == host::PointAction::fail) return nullptr;
    if (action == host::PointAction::raise) throw std::bad_alloc();
  }
  // The record's held pointer is not changed, so findWindow() goes on giving the object that
  // create() made.
  return std::make_unique<WrappedWindow>(handle);
}

WindowHandle IWindow::objectWindowHandle() { return Registry::instance().objectWindow(); }

bool IWindow::exists(WindowHandle handle) {
  auto record = Registry::instance().find(handle);
  // A window awaiting removal counts as gone, although its record is still in the registry.
  return record && !record->destroyPending;
}

bool IWindow::deliver(const IEvent& event) const {
  auto& registry = Registry::instance();
  WindowRecord* record = registry.lookUp(handle_);
  if (!record || record->destroyPending) return false;

  // Works from its destructor, so the count also drops on an early return or an exception. With a
  // nested delivery the count goes from 1 to 2; the inner end brings it back to 1 and removes
  // nothing, and the outer end reaches 0 and removes a window marked meanwhile.
  struct DeliveryGuard {
    Registry& registry;
    // Kept as a copy, because a handler may destroy this IWindow before the guard runs and handle_
    // would then be gone.
    WindowHandle handle;
    WindowRecord& record;
    ~DeliveryGuard() {
      if (--record.deliveries == 0 && record.destroyPending) registry.remove(handle);
    }
  } guard{registry, handle_, *record};
  ++record->deliveries;

  // The handlers and the procedure share this one copy, so a change made by one is seen by those
  // after it, while the caller's event stays as it was.
  IEvent copy = event;
  // A snapshot, because a handler may attach or detach handlers meanwhile;
  // a window rarely has more than a few, so they usually fit on the stack.
  constexpr std::size_t kInline = 8;
  std::array<IHandler*, kInline> inlineSnapshot;
  std::vector<IHandler*> heapSnapshot;
  const auto& handlers = record->handlers;
  const std::size_t count = handlers.size();
  IHandler** snapshot = inlineSnapshot.data();
  // Up to 8 handlers fit inline; a ninth moves the whole snapshot to the heap.
  if (count > kInline) {
    heapSnapshot.assign(handlers.begin(), handlers.end());
    snapshot = heapSnapshot.data();
  } else {
    std::copy(handlers.begin(), handlers.end(), inlineSnapshot.begin());
  }
  // With three handlers this visits 2, 1, 0, the latest attached first; with none the body does
  // not run.
  for (std::size_t i = count; i-- > 0;) {
    IHandler* handler = snapshot[i];
    // A handler detached or destroyed by an earlier one is skipped. One attached during this
    // delivery is not in the snapshot and first sees the next event.
    if (!stillAttached(*record, handler)) continue;
    if (handler->dispatchHandlerEvent(copy)) return true;
  }
  return record->procedure && record->procedure(copy);
}

// Delivery relies on this: once the handler is off every list, stillAttached() rejects its pointer
// in snapshots already taken.
IHandler::~IHandler() { Registry::instance().detachEverywhere(this); }

IHandler& IHandler::attachTo(IWindow* window) {
  if (window) Registry::instance().attach(this, window->handle());
  return *this;
}

IHandler& IHandler::detachFrom(IWindow* window) {
  if (window) Registry::instance().detach(this, window->handle());
  return *this;
}

bool IHandler::isAttachedTo(const IWindow* window) const {
  return window && Registry::instance().attached(this, window->handle());
}

// False means not handled, so the event passes on to the next older handler or the procedure.
bool IHandler::dispatchHandlerEvent(IEvent&) { return false; }

bool IKeyboardHandler::dispatchHandlerEvent(IEvent& event) {
  // Events of another kind are declined, so one window can carry keyboard and command handlers
  // side by side.
  if (event.eventId() != event_id::key) return false;
  IKeyboardEvent keyEvent(event);
  return key(keyEvent);
}

bool IKeyboardHandler::key(IKeyboardEvent&) { return false; }

bool ICommandHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() != event_id::command) return false;
  ICommandEvent commandEvent(event);
  return command(commandEvent);
}

bool ICommandHandler::command(ICommandEvent&) { return false; }
