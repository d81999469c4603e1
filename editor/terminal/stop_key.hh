// StopKey: while a user action runs, Ctrl-C asks to stop it (stop_request)
// instead of being a key; between actions it stays the key it is bound to.
#pragma once

#include <termios.h>

#include "editor/signals/signals.hh"

class StopKey {
public:
  // Takes SIGINT from now on (an InterruptThread): each one is a stop request.
  explicit StopKey(int terminal);
  ~StopKey();
  StopKey(const StopKey&) = delete;
  StopKey& operator=(const StopKey&) = delete;

  // For as long as it lives the terminal turns Ctrl-C into SIGINT. Nests.
  class [[nodiscard]] Run {
  public:
    explicit Run(StopKey& key);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

  private:
    StopKey& key_;
  };

  // A prompt inside a run reads Ctrl-C as a key again while it lives.
  class [[nodiscard]] Pause {
  public:
    explicit Pause(StopKey& key);
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;

  private:
    StopKey& key_;
    bool wasOn_;
  };

private:
  void signalKey(bool on);

  int terminal_;
  bool isTerminal_ = false;
  termios idle_{};  // the terminal's settings between runs (raw: no signal keys)
  bool on_ = false;
  int runs_ = 0;
  InterruptThread interrupts_;
};
