/*
 * Only the scope that raises depth_ from 0 sets counter_, so nested scopes neither begin nor end a
 * counter run.
 */
#include "editor/core/user_runs.hh"

#include "editor/core/macro_counter.hh"

UserRuns::Scope::Scope(UserRuns& runs, std::string_view line, MacroCounter& counter) : runs_(runs) {
  if (runs_.depth_++ > 0) return;
  runs_.last_ = line;
  counter_ = &counter;
  counter_->beginRun();
}

UserRuns::Scope::~Scope() {
  --runs_.depth_;
  if (counter_) counter_->endRun();
}
