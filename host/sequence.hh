// ISequence: the platform's sequence of values, kept in insertion order.
// An add that cannot be completed raises IException (IOutOfMemory when
// storage runs out), and leaves the sequence as it was.
#pragma once

#include <cstddef>
#include <deque>
#include <new>

#include "host/iexception.hh"
#include "host/instrumentation.hh"

template <typename Element>
class ISequence {
public:
  // The count is a size hint only: the sequence grows as far as storage allows.
  explicit ISequence(std::size_t expectedCount = 100) : expected_(expectedCount) {}

  void addAsLast(const Element& element) {
    if (host::faults().active()) host::raiseAtPoint("sequence-add");
    try {
      elements_.push_back(element);
    } catch (const std::bad_alloc&) {
      throw IOutOfMemory("sequence: out of storage");
    }
  }
  void removeAll() { elements_.clear(); }
  void removeFirst() { elements_.pop_front(); }
  void removeLast() { elements_.pop_back(); }
  const Element& firstElement() const { return elements_.front(); }
  bool isEmpty() const { return elements_.empty(); }
  std::size_t numberOfElements() const { return elements_.size(); }
  std::size_t expectedCount() const { return expected_; }

  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }

private:
  std::size_t expected_;
  std::deque<Element> elements_;
};
