// TARQMessageQueue: copies of the captured window events in arrival order,
// replayed synchronously to a window as often as asked. Replay works on a
// copy, so only emptyQ clears the queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/event.hh"
#include "host/sequence.hh"
#include "host/window_services.hh"

// An event as the queue keeps it: the four 32-bit fields of a keystroke or
// a menu command, 16 bytes where the event value takes 24.
struct QueuedEvent {
  std::uint32_t handle;
  std::uint32_t id;
  std::uint32_t parameter1;
  std::uint32_t parameter2;
};

class TARQMessageQueue : public ISequence<QueuedEvent> {
public:
  // The capacity is a size hint: an add is refused only when it cannot be stored.
  explicit TARQMessageQueue(int capacity);

  // 0 when appended, 1 when refused (the queue keeps what it held).
  int addToQ(const IEvent& event);
  void emptyQ();
  // Takes back the last event added (none: nothing happens).
  void dropLastQ();
  // -7 when empty; otherwise delivers every event in order and gives 0.
  int send(IWindow* window);

  int capacity;
  int overflowed;
  int empty;

private:
  // Events whose parameters do not fit 32 bits, by their place in the
  // sequence (which holds a stand-in there); kept whole so none is cut.
  std::vector<std::pair<std::size_t, IEvent>> wide_;
};
