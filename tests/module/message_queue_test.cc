// The event queue: arrival order, replay on a copy, refusals.
#include "recorder/message_queue.hh"

#include <gtest/gtest.h>

#include "tests/module/scripted_editor.hh"

namespace {

// Members are destroyed in reverse order, so the window, whose handler captures this, goes before
// the vector it appends to.
class QueueTest : public ::testing::Test {
protected:
  // Fault rules live outside the fixture, so a rule left armed by one test could otherwise fire in
  // the next.
  ~QueueTest() override { host::faults().clear(); }
  std::vector<IEvent> delivered;
  std::unique_ptr<IWindow> window = IWindow::create([this](const IEvent& event) {
    delivered.push_back(event);
    return true;
  });
  IEvent key(int code) const { return IKeyboardEvent::make(window->handle(), code); }
};

TEST_F(QueueTest, ANewOrEmptiedQueueReplaysNothing) {
  TARQMessageQueue queue(100);
  EXPECT_EQ(queue.empty, 1);
  // Replaying an empty queue returns -7 and delivers nothing; emptyQ must bring back exactly this
  // state.
  EXPECT_EQ(queue.send(window.get()), -7);
  queue.addToQ(key('a'));
  queue.emptyQ();
  EXPECT_EQ(queue.empty, 1);
  EXPECT_EQ(queue.send(window.get()), -7);
  EXPECT_TRUE(delivered.empty());
}

TEST_F(QueueTest, ReplaysInOrderAsOftenAsAskedAndKeepsItsEvents) {
  TARQMessageQueue queue(100);
  // int{'a'} gives the braced list one element type; mixing char and int would not compile.
  for (int code : {int{'a'}, int{'b'}, 314}) EXPECT_EQ(queue.addToQ(key(code)), 0);
  EXPECT_EQ(queue.empty, 0);
  EXPECT_EQ(queue.send(window.get()), 0);
  // The second replay must deliver the same three events again, so send may not consume what it
  // reads.
  EXPECT_EQ(queue.send(window.get()), 0);
  std::vector<IEvent> once = {key('a'), key('b'), key(314)};
  std::vector<IEvent> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(delivered, twice);
  EXPECT_EQ(queue.numberOfElements(), 3u);
}

TEST_F(QueueTest, CapacityIsOnlyAHint) {
  TARQMessageQueue queue(2);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(queue.addToQ(key('a' + i % 26)), 0);
  EXPECT_EQ(queue.numberOfElements(), 1000u);
}

TEST_F(QueueTest, ARefusedFirstAddLeavesTheQueueEmpty) {
  TARQMessageQueue queue(100);
  ASSERT_TRUE(host::faults().addRule("point 1 fail sequence-add"));
  EXPECT_EQ(queue.addToQ(key('a')), 1);
  // The refusal is remembered until the next send, which clears the flag even though it returns -7
  // here.
  EXPECT_EQ(queue.overflowed, 1);
  EXPECT_EQ(queue.empty, 1);
  EXPECT_EQ(queue.send(window.get()), -7);
  EXPECT_EQ(queue.overflowed, 0) << "every replay resets it";
}

TEST_F(QueueTest, ARefusedLaterAddKeepsTheEarlierEvents) {
  TARQMessageQueue queue(100);
  // Adds count from 1, so 'a' and 'b' pass and 'c' is refused. The throw must surface as result 1,
  // not as an exception, and 'd' must still be accepted.
  ASSERT_TRUE(host::faults().addRule("point 3 throw sequence-add"));
  EXPECT_EQ(queue.addToQ(key('a')), 0);
  EXPECT_EQ(queue.addToQ(key('b')), 0);
  EXPECT_EQ(queue.addToQ(key('c')), 1);
  EXPECT_EQ(queue.addToQ(key('d')), 0);
  EXPECT_EQ(queue.empty, 0);
  queue.send(window.get());
  EXPECT_EQ(delivered, (std::vector<IEvent>{key('a'), key('b'), key('d')}));
}

TEST_F(QueueTest, ADeliveryThatThrowsLeavesTheQueueWhole) {
  TARQMessageQueue queue(100);
  queue.addToQ(key('a'));
  queue.addToQ(key('b'));
  // The bool return type is spelled out because a body that only throws would deduce void.
  auto throwing = IWindow::create([](const IEvent&) -> bool { throw std::runtime_error("editor failed"); });
  EXPECT_THROW(queue.send(throwing.get()), std::runtime_error);
  EXPECT_EQ(queue.numberOfElements(), 2u);
  queue.send(window.get());
  EXPECT_EQ(delivered.size(), 2u);
}

TEST_F(QueueTest, ReplaysAMillionEventsInOrder) {
  TARQMessageQueue queue(100);
  constexpr int kCount = 1'000'000;
  // The index travels as the first parameter, so event i can be checked at position i.
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(queue.addToQ(IEvent(window->handle(), event_id::key, i)), 0);
  delivered.reserve(kCount);
  queue.send(window.get());
  ASSERT_EQ(delivered.size(), static_cast<std::size_t>(kCount));
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(delivered[i].parameter1(), static_cast<EventParameter>(i));
}

// The queue keeps 32-bit fields; an event whose parameters need more is kept
// whole and replayed in its place, also after a refused add.
TEST_F(QueueTest, EventsWithWideParametersReplayWholeInTheirPlace) {
  TARQMessageQueue queue(100);
  const EventParameter wide = ~EventParameter{0} - 5;
  // The wide value sits once in the first parameter and once in the second, between narrow events,
  // so a mix-up in order shows.
  const std::vector<IEvent> events = {key('a'), IEvent(window->handle(), event_id::key, wide, 7), key('b'),
                                      IEvent(window->handle(), event_id::command, 9, wide), key('c')};
  for (std::size_t i = 0; i < events.size(); ++i) {
    // Three adds have already succeeded, yet point 1 hits the next one: counting starts when the
    // rule is added. The refused wide event must leave no trace, and events[3] then takes its
    // place.
    if (i == 3) {
      ASSERT_TRUE(host::faults().addRule("point 1 fail sequence-add"));
      EXPECT_EQ(queue.addToQ(IEvent(window->handle(), event_id::key, wide, wide)), 1);
    }
    ASSERT_EQ(queue.addToQ(events[i]), 0);
  }
  queue.send(window.get());
  queue.send(window.get());
  std::vector<IEvent> twice = events;
  twice.insert(twice.end(), events.begin(), events.end());
  EXPECT_EQ(delivered, twice);
}

}  // namespace
