// Window events as plain values: what a window, its handlers and the event
// queue pass around. Parameters are pointer-sized because a parameter may
// carry an address (the record notification's notice).
#pragma once

#include <cstdint>

using WindowHandle = std::uint32_t;
using EventParameter = std::uintptr_t;

namespace event_id {
inline constexpr std::uint32_t key = 0x0001;
inline constexpr std::uint32_t command = 0x0002;
inline constexpr std::uint32_t close = 0x0003;
// The editor reports every action it executed with this event; parameter 1
// is the address of a RecordNotice.
inline constexpr std::uint32_t record = 4110;  // 0x100E
// In place of the record notification, for a key the editor refused: it
// changed nothing, and a playback must not type it either.
inline constexpr std::uint32_t refused = 4111;  // 0x100F
}  // namespace event_id

class IEvent {
public:
  IEvent() = default;
  IEvent(WindowHandle handle, std::uint32_t id, EventParameter parameter1 = 0, EventParameter parameter2 = 0)
      : handle_(handle), id_(id), parameter1_(parameter1), parameter2_(parameter2) {}

  WindowHandle handle() const { return handle_; }
  std::uint32_t eventId() const { return id_; }
  EventParameter parameter1() const { return parameter1_; }
  EventParameter parameter2() const { return parameter2_; }
  void setHandle(WindowHandle handle) { handle_ = handle; }

  friend bool operator==(const IEvent&, const IEvent&) = default;

private:
  WindowHandle handle_ = 0;
  std::uint32_t id_ = 0;
  EventParameter parameter1_ = 0;
  EventParameter parameter2_ = 0;
};

// A keystroke. Parameter 1 is the editor's key code; parameter 2 holds the
// UTF-8 bytes of a typed character packed low byte first (0 for other keys).
class IKeyboardEvent : public IEvent {
public:
  using IEvent::IEvent;
  explicit IKeyboardEvent(const IEvent& event) : IEvent(event) {}
  static IKeyboardEvent make(WindowHandle handle, std::int32_t keyCode, std::uint32_t characterBytes = 0) {
    return IKeyboardEvent(handle, event_id::key, static_cast<EventParameter>(static_cast<std::uint32_t>(keyCode)),
                          characterBytes);
  }
  std::int32_t keyCode() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(parameter1())); }
  std::uint32_t characterBytes() const { return static_cast<std::uint32_t>(parameter2()); }
};

// A command. Parameter 1 is the command id; parameter 2 the source.
class ICommandEvent : public IEvent {
public:
  enum Source : std::uint32_t { other = 0, pushButton = 1, menu = 2, accelerator = 3 };
  using IEvent::IEvent;
  explicit ICommandEvent(const IEvent& event) : IEvent(event) {}
  static ICommandEvent make(WindowHandle handle, std::uint32_t commandId, std::uint32_t source) {
    return ICommandEvent(handle, event_id::command, commandId, source);
  }
  std::uint32_t commandId() const { return static_cast<std::uint32_t>(parameter1()); }
  std::uint32_t commandSource() const { return static_cast<std::uint32_t>(parameter2()); }
};

// What the record notification points to: the code recorded and the code
// that selects how it is recorded.
struct RecordNotice {
  std::int32_t keyCode;
  std::int32_t secondCode;
};
