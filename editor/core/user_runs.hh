// UserRuns: the runs the user starts (a playback, a macro, REPEAT, ALL),
// as their command lines. The outermost one is the user's: it is kept as
// the last run, so that a key can start it again as it was (its count, its
// pattern), and while it goes on the counter remembers where it stood, for
// COUNTER RESET. Runs nested in it (a macro's own REPEAT, each playback of
// REPEAT 3 RECORD /p) are part of it.
#pragma once

#include <string>
#include <string_view>

class MacroCounter;

class UserRuns {
public:
  class [[nodiscard]] Scope {
  public:
    Scope(UserRuns& runs, std::string_view line, MacroCounter& counter);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    bool outermost() const { return counter_ != nullptr; }

  private:
    UserRuns& runs_;
    MacroCounter* counter_ = nullptr;  // set for the outermost run
  };

  // The command line of the last run the user started; empty before the first.
  const std::string& last() const { return last_; }
  // A run started without a command line of its own (the Recorder menu's Play back).
  void note(std::string_view line) {
    if (depth_ == 0) last_ = line;
  }

private:
  int depth_ = 0;
  std::string last_;
};
