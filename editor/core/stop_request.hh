// StopRequest: the user's request (Ctrl-C) to stop what runs now: a macro,
// a playback or a REPEAT. Set from a signal handler, read between steps.
#pragma once

#include <atomic>

namespace stop_request {

// A lock-free atomic, so that a signal handler may set it.
inline std::atomic<bool> flag{false};
static_assert(std::atomic<bool>::is_always_lock_free);

inline void request() noexcept { flag.store(true, std::memory_order_relaxed); }
inline bool requested() noexcept { return flag.load(std::memory_order_relaxed); }
inline void clear() noexcept { flag.store(false, std::memory_order_relaxed); }

}  // namespace stop_request
