// A recording of ten million keystrokes: the memory it holds grows in
// proportion to the events (no per-event overhead beyond a small bound),
// and playback delivers every one of them, in order.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>

#include "recorder/key_handler.hh"
#include "tests/module/scripted_editor.hh"

// GCC says it builds with the address sanitizer by a macro, clang by a feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARQ_ASAN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TARQ_ASAN_ALLOCATOR 1
#endif
#ifdef TARQ_ASAN_ALLOCATOR
// From the sanitizer runtime (GCC installs no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes the program holds in live allocations now.
std::size_t allocatedBytes() {
#ifdef TARQ_ASAN_ALLOCATOR
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks + mallinfo2().hblkhd;
#endif
}

// The event count: TARQ_LARGE_RECORDING overrides it for a quicker look.
std::size_t eventCount() {
  const char* value = std::getenv("TARQ_LARGE_RECORDING");
  return value ? std::strtoull(value, nullptr, 10) : 10'000'000;
}

TEST(LargeRecording, TenMillionEventsHoldProportionalMemoryAndPlayBackCompletely) {
  const std::size_t total = eventCount();
  LoadedMessages messages;
  ScriptedEditor editor;
  std::size_t replayed = 0;
  std::int32_t expectedCode = 0;
  bool inOrder = true;
  auto client = IWindow::create([&](const IEvent& event) {
    IKeyboardEvent key(event);
    inOrder = inOrder && key.keyCode() == expectedCode;
    expectedCode = (expectedCode + 1) % 256;
    ++replayed;
    return true;
  });
  TARQKeyHandler recorder{&messages.library, client->handle(), "1", nullptr, 0};
  recorder.startRecording();

  const std::size_t before = allocatedBytes();
  std::size_t atTenth = 0;
  for (std::size_t sent = 0; sent < total; ++sent) {
    if (sent == total / 10) atTenth = allocatedBytes() - before;
    client->deliver(IKeyboardEvent::make(client->handle(), static_cast<std::int32_t>(sent % 256)));
  }
  const std::size_t held = allocatedBytes() - before;
  // The figure docs/reliability.md quotes.
  std::printf("recording of %zu events holds %zu bytes (%.1f a event)\n", total, held,
              static_cast<double>(held) / static_cast<double>(total));
  ASSERT_EQ(recorder.queue.numberOfElements(), total);
  EXPECT_LE(held, total * 64) << "more than 64 bytes per recorded event";
  EXPECT_GE(held, atTenth * 5) << "growth is not proportional to the events";
  EXPECT_LE(held, atTenth * 15) << "growth is not proportional to the events";

  recorder.haltRecording();
  replayed = 0;
  expectedCode = 0;
  recorder.playback();
  EXPECT_EQ(replayed, total);
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(recorder.queue.numberOfElements(), total) << "playback keeps the recording";
}

}  // namespace
