// StopKey: while a user action runs, Ctrl-C asks to stop it (stop_request)
// instead of being a key; between actions it stays the key it is bound to.
#pragma once

#include <signal.h>
#include <termios.h>

#include <atomic>
#include <thread>

class StopKey {
public:
  // Takes SIGINT on a thread of its own from now on: it is blocked on the
  // calling thread and so on every thread made from it later (the
  // interpreter's among them), whose handlers then never see it.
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
  void take();

  int terminal_;
  bool isTerminal_ = false;
  termios idle_{};  // the terminal's settings between runs (raw: no signal keys)
  bool on_ = false;
  int runs_ = 0;
  sigset_t previousMask_{};
  std::atomic<bool> leaving_{false};
  std::thread taker_;
};
