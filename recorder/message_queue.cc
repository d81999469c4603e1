#include "message_queue.hh"

TARQMessageQueue::TARQMessageQueue(int capacity)
    : ISequence<IEvent>(capacity > 0 ? static_cast<std::size_t>(capacity) : 0),
      capacity(capacity),
      overflowed(0),
      empty(1) {}

int TARQMessageQueue::addToQ(const IEvent& event) {
  overflowed = 0;
  try {
    addAsLast(event);
  } catch (const IException&) {
    overflowed = 1;
    return 1;
  }
  empty = 0;
  return overflowed;
}

void TARQMessageQueue::emptyQ() {
  removeAll();
  empty = 1;
}

int TARQMessageQueue::send(IWindow* window) {
  overflowed = 0;
  if (empty != 0) return -7;
  // Replay from a copy: a delivery may run commands that reach this queue.
  ISequence<IEvent> replay(*this);
  IEvent scratch(IWindow::objectWindowHandle(), 0);
  while (!replay.isEmpty()) {
    scratch = replay.firstElement();
    replay.removeFirst();
    if (window) window->deliver(scratch);
  }
  return overflowed;
}
