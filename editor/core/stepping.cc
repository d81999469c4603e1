/*
 * Decides for each step of a stepped run whether it runs, and counts the outcomes. A Scope resets
 * the state, claimMacro hands over the macro's text, and before asks or answers by itself.
 */
#include "editor/core/stepping.hh"

#include <utility>

Stepping::Scope::Scope(Stepping& stepping, std::string run, bool macro) : stepping_(stepping) {
  stepping_.active_ = true;
  stepping_.macroPending_ = macro;
  stepping_.editable_ = macro;
  stepping_.run_ = std::move(run);
  stepping_.source_.clear();
  stepping_.steps_ = stepping_.ran_ = stepping_.skipped_ = stepping_.edited_ = 0;
  stepping_.rest_ = stepping_.stopped_ = false;
}

Stepping::Scope::~Scope() {
  // The counts and stopped_ stay, so tally can still be read after the scope ends.
  stepping_.active_ = false;
  stepping_.macroPending_ = false;
  stepping_.source_.clear();
}

bool Stepping::claimMacro(std::string source) {
  // The exchange clears the flag, so a later macro gets false and leaves source_ alone.
  if (!std::exchange(macroPending_, false)) return false;
  source_ = std::move(source);
  return true;
}

StepAnswer Stepping::before(Frame& frame, std::string what, int line) {
  ++steps_;
  StepAnswer answer;
  if (stopped_) {
    answer.kind = StepAnswer::Kind::stop;
  } else if (!rest_ && asker_) {
    answer = asker_(frame, StepPoint{run_, steps_, std::move(what), line, source_, editable_});
  }
  switch (answer.kind) {
    // The step answered with rest runs too: rest at step 2 of 5, after one run, ends as "5 run, 0
    // skipped".
    case StepAnswer::Kind::rest:
      rest_ = true;
      answer.kind = StepAnswer::Kind::run;
      [[fallthrough]];
    case StepAnswer::Kind::run:
      ++ran_;
      if (!answer.edited.empty()) ++edited_;
      break;
    case StepAnswer::Kind::skip:
      ++skipped_;
      break;
    case StepAnswer::Kind::stop:
      stopped_ = true;
      break;
  }
  return answer;
}

std::string Stepping::tally() const {
  std::string text = std::to_string(ran_) + " run";
  if (edited_ > 0) text += " (" + std::to_string(edited_) + " edited)";
  return text + ", " + std::to_string(skipped_) + " skipped";
}
