/*
 * Stores events as compact records with 32-bit parameters, and keeps a full copy in wide_, with
 * its position, of an event whose parameters do not fit. Adding, dropping and emptying keep the
 * two lists in step, and send relies on that to merge them in order.
 */
#include "recorder/message_queue.hh"

#include <limits>

namespace {

bool fits(EventParameter parameter) { return parameter <= std::numeric_limits<std::uint32_t>::max(); }

QueuedEvent compact(const IEvent& event) {
  return {event.handle(), event.eventId(), static_cast<std::uint32_t>(event.parameter1()),
          static_cast<std::uint32_t>(event.parameter2())};
}

}  // namespace

TARQMessageQueue::TARQMessageQueue(int capacity)
    : ISequence<QueuedEvent>(capacity > 0 ? static_cast<std::size_t>(capacity) : 0),
      capacity(capacity),
      overflowed(0),
      empty(1) {}

int TARQMessageQueue::addToQ(const IEvent& event) {
  overflowed = 0;
  const bool wide = !fits(event.parameter1()) || !fits(event.parameter2());
  try {
    // The count before the add is the event's index: the third event gets 2.
    if (wide) wide_.emplace_back(numberOfElements(), event);
    try {
      addAsLast(compact(event));
    } catch (const IException&) {
      // Without this, the copy would be matched to whichever event is queued next at that index.
      if (wide) wide_.pop_back();
      throw;
    }
  } catch (const std::bad_alloc&) {
    overflowed = 1;
    return 1;
  } catch (const IException&) {
    overflowed = 1;
    return 1;
  }
  empty = 0;
  return overflowed;
}

void TARQMessageQueue::emptyQ() {
  removeAll();
  wide_.clear();
  empty = 1;
}

void TARQMessageQueue::dropLastQ() {
  if (isEmpty()) return;
  // Index 2 with three elements means the last event is a wide one, so its copy goes too.
  if (!wide_.empty() && wide_.back().first + 1 == numberOfElements()) wide_.pop_back();
  removeLast();
  if (isEmpty()) empty = 1;
}

int TARQMessageQueue::send(IWindow* window) {
  overflowed = 0;
  if (empty != 0) return -7;
  // Replay from a copy: a delivery may run commands that reach this queue.
  ISequence<QueuedEvent> replay(*this);
  std::vector<std::pair<std::size_t, IEvent>> wide(wide_);
  auto nextWide = wide.begin();
  std::size_t index = 0;
  IEvent scratch(IWindow::objectWindowHandle(), 0);
  for (const QueuedEvent& queued : replay) {
    // Positions in wide_ ascend, so one pass finds every copy.
    if (nextWide != wide.end() && nextWide->first == index) {
      scratch = nextWide->second;
      ++nextWide;
    } else {
      scratch = IEvent(queued.handle, queued.id, queued.parameter1, queued.parameter2);
    }
    ++index;
    if (window) window->deliver(scratch);
  }
  return overflowed;
}
