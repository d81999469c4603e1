// The windowing layer: windows behind 32-bit handles, window objects that
// refer to them, and the handler bases that see a window's events before the
// window does. One registry per process, shared by the editor and every
// module it loads (it lives in the host library).
//
// Dispatch order: handlers attached to a window see an event most recently
// attached first; the first one that answers true consumes it. Otherwise the
// window's own procedure gets it. Attaching a handler that is already
// attached to a window does nothing, so an event is never routed to the same
// handler twice. A handler detached (or destroyed) during a dispatch is not
// called again by that dispatch, and a destroyed handler is detached from
// every window first.
#pragma once

#include <functional>
#include <memory>

#include "host/event.hh"

class IHandler;

// A window object. Handlers attach to the window behind the handle, so every
// object for one window sees the same handlers.
class IWindow {
public:
  using Procedure = std::function<bool(const IEvent&)>;

  virtual ~IWindow();
  IWindow(const IWindow&) = delete;
  IWindow& operator=(const IWindow&) = delete;

  WindowHandle handle() const { return handle_; }

  // Synchronous: returns after the attached handlers and then the window's
  // procedure have processed the event. False when nothing consumed it or
  // the window no longer exists.
  bool deliver(const IEvent& event) const;

  // Creates a window with its own procedure; the returned object is the one
  // that findWindow gives for its handle, and destroying it destroys the
  // window (deferred while an event for it is being delivered).
  static std::unique_ptr<IWindow> create(Procedure procedure);
  // The object the windowing layer holds for the handle, or null.
  static IWindow* findWindow(WindowHandle handle);
  // A new object for an existing window, owned by the caller; the window
  // itself is neither created nor destroyed. Null when no such window exists.
  static std::unique_ptr<IWindow> wrapWindow(WindowHandle handle);
  // A valid handle of a window of the layer's own, for building events.
  static WindowHandle objectWindowHandle();
  static bool exists(WindowHandle handle);

protected:
  IWindow(WindowHandle handle, bool owning) : handle_(handle), owning_(owning) {}

private:
  WindowHandle handle_;
  bool owning_;
};

// Generic handler base.
class IHandler {
public:
  IHandler() = default;
  virtual ~IHandler();
  IHandler(const IHandler&) = delete;
  IHandler& operator=(const IHandler&) = delete;

  IHandler& attachTo(IWindow* window);
  IHandler& detachFrom(IWindow* window);
  bool isAttachedTo(const IWindow* window) const;

  // True consumes the event.
  virtual bool dispatchHandlerEvent(IEvent& event);
};

class IKeyboardHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;
  virtual bool key(IKeyboardEvent& event);
};

class ICommandHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;
  virtual bool command(ICommandEvent& event);
};
