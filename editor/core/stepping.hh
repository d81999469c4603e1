// Stepping: a run the user goes through one step at a time (STEP): a macro
// a command at a time, a playback a replayed key at a time. Before each
// step whoever asks (the terminal) is shown what is about to run and
// answers: run it, skip it, run it edited (a macro's command), run the rest
// without asking, or stop there. What ran stays either way; the whole run
// is the one action STEP is, so one undo step.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class Frame;

// What is about to run, as the user reads it.
struct StepPoint {
  std::string run;          // what is being stepped through: "macro fix", "the playback"
  long long number = 0;     // which step of it, from 1
  std::string what;         // the command, or the key as docs/keys.md names it
  int line = 0;             // the macro's line the command comes from; 0 when not known
  std::string_view source;  // the macro's text, to show the line in; empty for a playback
  bool editable = false;    // a macro's command can be edited before it runs
};

struct StepAnswer {
  enum class Kind { run, skip, rest, stop };
  Kind kind = Kind::run;
  std::string edited;  // with run: the command to run instead; empty: the one shown
};

class Stepping {
public:
  using Asker = std::function<StepAnswer(Frame&, const StepPoint&)>;
  void setAsker(Asker asker) { asker_ = std::move(asker); }
  // Whether a person is there to answer: without one STEP refuses.
  bool personAsks() const { return asker_ != nullptr; }

  // A stepped run, for as long as it lives; `run` names it ("macro fix").
  class [[nodiscard]] Scope {
  public:
    Scope(Stepping& stepping, std::string run, bool macro);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    Stepping& stepping_;
  };
  bool active() const { return active_; }

  // The first macro run inside STEP MACRO is the one stepped through; the
  // macros its commands run are each one command of it. True for that
  // first one only; `source` is its text (kept for the asker).
  bool claimMacro(std::string source);

  // Before each step: what to do with it. Once the user said to run the
  // rest, every step runs; once stopped, none does; neither asks again.
  StepAnswer before(Frame& frame, std::string what, int line);

  bool stopped() const { return stopped_; }
  // How many steps came (none: the macro or the recording had nothing to run).
  long long steps() const { return steps_; }
  // What the run did, for the message it ends with: "3 run, 1 skipped".
  std::string tally() const;

private:
  Asker asker_;
  bool active_ = false;
  bool macroPending_ = false;
  bool editable_ = false;
  std::string run_;
  std::string source_;
  long long steps_ = 0;
  long long ran_ = 0;
  long long skipped_ = 0;
  long long edited_ = 0;
  bool rest_ = false;
  bool stopped_ = false;
};
