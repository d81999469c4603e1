// A dlopen'ed module shares the host's window registry with its loader.
#include "host/module_loader.hh"

#include <gtest/gtest.h>

#include "host/window_services.hh"

TEST(ModuleLoader, ALoadedModuleFindsAttachesToAndDeliversToTheHostsWindow) {
  int windowKeys = 0;
  auto window =
      IWindow::create([&](const IEvent& event) { return windowKeys += event.eventId() == event_id::key, true; });
  host::ModuleHandle module = host::ModuleHandle::load("tarqprobe");
  auto deliver = reinterpret_cast<int (*)(WindowHandle)>(module.symbol("probeDeliver"));
  ASSERT_NE(deliver, nullptr);
  EXPECT_EQ(deliver(window->handle()), 1);
  EXPECT_EQ(windowKeys, 1) << "the event went on to the window after the module's handler";
  EXPECT_EQ(deliver(0xFFFFFFF0u), -1);
}
