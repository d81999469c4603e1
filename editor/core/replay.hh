// Replay: what the editor keeps about its calls into the recorder module
// while they run. A playback happens inside the module's command call, each
// replayed event coming back through the instance's window: the events are
// counted for the progress line, and the rest of a playback is dropped once
// a replayed command line failed or the user asked to stop (Ctrl-C), which
// RECORD then gives as its result instead of the module's answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "editor/core/progress_reports.hh"

class Replay {
public:
  // A call into the module, for as long as it lives. The outermost command
  // call is the one a playback runs in: its progress is reported.
  class Call {
  public:
    Call(Replay& replay, bool command, const ProgressReports& progress);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

  private:
    Replay& replay_;
    bool outermost_;
  };

  // Whether an event the module sends is dropped: the rest of a playback
  // cut short is, except the record notifications a stop leaves to handlers.
  bool dropsEvent(std::uint32_t eventId);
  // A replayed key or menu event is about to run.
  void eventArrives() {
    if (playback_) playback_->step(++events_);
  }
  // A replayed command line failed with `code`: the playback ends there,
  // as the stop when the user's stop cut the command short.
  void commandFailed(int code);

  // Why the playback that has just ended was cut short, once, when the
  // outermost call has returned; nullopt when it ran to its end.
  struct Cut {
    int result;
    std::string message;
  };
  // A query point answered n or q: the rest of the playback is not played,
  // and RECORD gives `cut`.
  void endHere(Cut cut) {
    if (depth_ > 0 && !failed_ && !ended_) ended_ = std::move(cut);
  }

  std::optional<Cut> takeCut();

private:
  int depth_ = 0;
  std::optional<int> failed_;
  bool stopped_ = false;
  std::optional<Cut> ended_;
  // While the outermost command call runs: the events the module replays,
  // counted as they arrive (its queue's length is not visible here).
  std::optional<RunProgress> playback_;
  long long events_ = 0;
};
