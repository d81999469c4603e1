#include "editor/core/replay.hh"

#include <utility>

#include "editor/core/stop_request.hh"
#include "host/event.hh"
#include "host/result_codes.hh"

Replay::Call::Call(Replay& replay, bool command, const ProgressReports& progress)
    : replay_(replay), outermost_(replay.depth_ == 0 && command) {
  // A command call nested in another call gets no progress of its own; its events add to the outer
  // count.
  if (outermost_) {
    replay_.events_ = 0;
    replay_.playback_.emplace(progress.start("playback: key", 0));
  }
  ++replay_.depth_;
}

Replay::Call::~Call() {
  --replay_.depth_;
  if (outermost_) replay_.playback_.reset();
}

bool Replay::dropsEvent(std::uint32_t eventId) {
  if (depth_ == 0) return false;
  if (failed_ || ended_) return true;
  if (stop_request::requested() && eventId != event_id::record) {
    stopped_ = true;
    return true;
  }
  return false;
}

void Replay::commandFailed(int code) {
  if (depth_ == 0) return;
  if (stop_request::requested())
    stopped_ = true;
  else if (!failed_ && !ended_)
    failed_ = code;
}

std::optional<Replay::Cut> Replay::takeCut() {
  if (depth_ > 0) return std::nullopt;
  if (ended_) {
    stopped_ = false;
    failed_.reset();
    return std::exchange(ended_, std::nullopt);
  }
  if (std::exchange(stopped_, false)) {
    failed_.reset();
    return Cut{result::stopped, "RECORD: the playback was stopped (Ctrl-C); the rest of the recording was not played"};
  }
  if (failed_) {
    int failed = *std::exchange(failed_, std::nullopt);
    return Cut{failed, "RECORD: the playback stopped at a command line that failed with result " +
                           std::to_string(failed) + "; the rest of the recording was not played"};
  }
  return std::nullopt;
}
