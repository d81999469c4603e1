// How the windowing layer routes events to handlers and windows.
#include "host/window_services.hh"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Log {
  std::vector<std::string> entries;
};

// Writes its name to the shared log on each event, then runs onEvent if one is set, and only then
// returns whether it consumes the event. The hook therefore acts in the middle of a dispatch,
// which is how tests detach handlers or destroy the window at that moment.
class NamedHandler : public IHandler {
public:
  NamedHandler(Log& log, std::string name, bool consume = false)
      : log_(log), name_(std::move(name)), consume_(consume) {}
  bool dispatchHandlerEvent(IEvent&) override {
    log_.entries.push_back(name_);
    if (onEvent) onEvent();
    return consume_;
  }
  std::function<void()> onEvent;

private:
  Log& log_;
  std::string name_;
  bool consume_;
};

class WindowTest : public ::testing::Test {
protected:
  // The member order matters: the window's callback writes to log, so log is built before the
  // window and destroyed after it, and event reads the window's handle when it is initialized.
  Log log;
  std::unique_ptr<IWindow> window = IWindow::create([this](const IEvent&) {
    log.entries.push_back("window");
    return true;
  });
  IEvent event{window->handle(), event_id::key, 'a'};
};

TEST_F(WindowTest, HandlersSeeEventsMostRecentlyAttachedFirstThenTheWindow) {
  NamedHandler first(log, "first"), second(log, "second");
  first.attachTo(window.get());
  second.attachTo(window.get());
  EXPECT_TRUE(window->deliver(event));
  EXPECT_EQ(log.entries, (std::vector<std::string>{"second", "first", "window"}));
}

TEST_F(WindowTest, AConsumingHandlerStopsTheEvent) {
  NamedHandler passes(log, "passes"), consumes(log, "consumes", true);
  passes.attachTo(window.get());
  consumes.attachTo(window.get());
  // The consumer is attached last and so runs first, which keeps the event from both the other
  // handler and the window. deliver still reports true.
  EXPECT_TRUE(window->deliver(event));
  EXPECT_EQ(log.entries, (std::vector<std::string>{"consumes"}));
}

TEST_F(WindowTest, AttachingTwiceRoutesOnce) {
  NamedHandler handler(log, "handler");
  // attachTo gives back the handler, which allows the chained second call; that call must not add
  // a second entry.
  handler.attachTo(window.get()).attachTo(window.get());
  window->deliver(event);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"handler", "window"}));
}

TEST_F(WindowTest, AHandlerDetachedDuringDispatchIsNotCalledAgain) {
  NamedHandler later(log, "later");
  NamedHandler detacher(log, "detacher");
  // The detacher is attached last so that it runs first and removes the other handler while that
  // one is still waiting its turn. A dispatch working from an unchecked copy of the handler list
  // would still call it.
  later.attachTo(window.get());
  detacher.attachTo(window.get());
  detacher.onEvent = [&] { later.detachFrom(window.get()); };
  window->deliver(event);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"detacher", "window"}));
}

TEST_F(WindowTest, ADestroyedHandlerIsNeverCalled) {
  auto handler = std::make_unique<NamedHandler>(log, "gone");
  handler->attachTo(window.get());
  // No detach call comes first: destroying the handler must itself end the attachment, or deliver
  // would use a dangling pointer.
  handler.reset();
  window->deliver(event);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"window"}));
}

TEST_F(WindowTest, WrapperObjectsShareTheWindowsHandlers) {
  EXPECT_EQ(IWindow::findWindow(window->handle()), window.get());
  EXPECT_EQ(IWindow::findWindow(window->handle()), IWindow::findWindow(window->handle()));
  // A wrapper is another object for the same window. Handlers attached through it belong to the
  // window, so the handler still gets the second event after the wrapper is gone, giving two pairs
  // of log entries.
  auto wrapper = IWindow::wrapWindow(window->handle());
  ASSERT_NE(wrapper, nullptr);
  NamedHandler handler(log, "handler");
  handler.attachTo(wrapper.get());
  EXPECT_TRUE(handler.isAttachedTo(window.get()));
  window->deliver(event);
  wrapper.reset();  // the window itself stays
  EXPECT_TRUE(IWindow::exists(window->handle()));
  window->deliver(event);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"handler", "window", "handler", "window"}));
}

TEST_F(WindowTest, AWindowDestroyedDuringDeliveryGoesWhenTheDeliveryReturns) {
  NamedHandler handler(log, "handler");
  handler.attachTo(window.get());
  // Copied beforehand because window is null once the hook has run.
  WindowHandle handle = window->handle();
  handler.onEvent = [&] { window.reset(); };
  // Delivery goes through a temporary wrapper that lives to the end of this statement, so the
  // object whose deliver is running is not the one the hook destroys.
  IWindow::wrapWindow(handle)->deliver(IEvent(handle, event_id::key));
  EXPECT_FALSE(IWindow::exists(handle));
  EXPECT_FALSE(handler.isAttachedTo(IWindow::wrapWindow(handle).get()));
}

TEST(WindowServices, UnknownHandlesHaveNoWindow) {
  EXPECT_EQ(IWindow::findWindow(0xFFFFFFF0u), nullptr);
  EXPECT_EQ(IWindow::wrapWindow(0xFFFFFFF0u), nullptr);
  // The object window exists without any create call in this test.
  EXPECT_TRUE(IWindow::exists(IWindow::objectWindowHandle()));
}

TEST(KeyboardAndCommandHandlers, SeeOnlyTheirOwnKindOfEvent) {
  struct Keys : IKeyboardHandler {
    int seen = 0;
    // The comma counts every key seen and then consumes only 'q'.
    bool key(IKeyboardEvent& e) override { return ++seen, e.keyCode() == 'q'; }
  } keys;
  struct Commands : ICommandHandler {
    std::vector<std::uint32_t> sources;
    bool command(ICommandEvent& e) override { return sources.push_back(e.commandSource()), false; }
  } commands;
  int reachedWindow = 0;
  auto window = IWindow::create([&](const IEvent&) { return ++reachedWindow, false; });
  keys.attachTo(window.get());
  commands.attachTo(window.get());
  // The key is consumed, so the window never sees it. The menu command passes its handler and
  // reaches the window, whose false becomes deliver's result; the record event concerns neither
  // handler and reaches it too. That makes two arrivals at the window.
  EXPECT_TRUE(window->deliver(IKeyboardEvent::make(window->handle(), 'q')));
  EXPECT_FALSE(window->deliver(ICommandEvent::make(window->handle(), 7, ICommandEvent::menu)));
  EXPECT_FALSE(window->deliver(IEvent(window->handle(), event_id::record)));
  EXPECT_EQ(keys.seen, 1);
  EXPECT_EQ(commands.sources, (std::vector<std::uint32_t>{ICommandEvent::menu}));
  EXPECT_EQ(reachedWindow, 2);
}

}  // namespace
