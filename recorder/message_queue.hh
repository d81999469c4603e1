// TARQMessageQueue: copies of the captured window events in arrival order,
// replayed synchronously to a window as often as asked. Replay works on a
// copy, so only emptyQ clears the queue.
#pragma once

#include <cstdint>

#include "event.hh"
#include "sequence.hh"
#include "window_services.hh"

class TARQMessageQueue : public ISequence<IEvent> {
public:
  // The capacity is a size hint: an add is refused only when it cannot be stored.
  explicit TARQMessageQueue(int capacity);

  // 0 when appended, 1 when refused (the queue keeps what it held).
  int addToQ(const IEvent& event);
  void emptyQ();
  // -7 when empty; otherwise delivers every event in order and gives 0.
  int send(IWindow* window);

  int capacity;
  int overflowed;
  int empty;
};
