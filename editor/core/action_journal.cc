#include "editor/core/action_journal.hh"

#include "editor/model/document.hh"

void ActionJournal::enterOuterAction() {
  endMarked_ = false;
  if (actionDepth_++ > 0) return;
  ++action_;
  actionGroup_ = nextGroup_++;
  commands_ = 0;
  typed_ = false;
  typedBlank_ = false;
  replay_ = 0;
  typedText_ = false;
  markStarts();
  for (const auto& document : documents_) document->markActionStart();
}

// The outermost replayed item begins as the user's action did when it was
// recorded: what the action did before it is closed, and it starts a step
// (and a run of typing) of its own.
void ActionJournal::enterReplayed() {
  if (replayedDepth_++ > 0) return;
  // The item before marked its end, and nothing ran since that could edit (it would have entered here or called in).
  if (replay_ == 0)
    closeSteps(currentTag(), true);
  else if (!std::exchange(endMarked_, false))
    markEvents(currentTag());
  if (replay_ == 0) {
    replay_ = nextGroup_++;
    for (const auto& document : documents_) document->markReplayStart(replay_);
  }
  ++action_;
  actionGroup_ = nextGroup_++;
  commands_ = 0;
  typed_ = false;
  typedBlank_ = false;
  typedText_ = false;
}

void ActionJournal::breakStep() {
  if (replay() != 0)
    markEvents(currentTag());
  else
    closeSteps(currentTag(), true);
  ++action_;
  actionGroup_ = nextGroup_++;
}

void ActionJournal::leaveReplayed() {
  if (replayedDepth_ == 1) {
    markEvents(currentTag());
    endMarked_ = true;
    takeBackRefused();
  }
  --replayedDepth_;
}

ActionJournal::Guard ActionJournal::replayedCommand(bool typesText) {
  const bool outermost = replayedDepth_ == 0;
  enterReplayed();
  // Set after enterReplayed, which clears it; a nested command leaves the outermost one's value
  // alone.
  if (outermost) typedText_ = typesText;
  return Guard(*this, &ActionJournal::leaveReplayed);
}

void ActionJournal::leaveAction() {
  settled_ = false;
  if (--actionDepth_ > 0) return;
  const StepTag tag = currentTag();
  for (const auto& document : documents_) document->closeStep(tag, replay_ != 0);
  takeBackRefused();
  if (replay_ != 0)
    for (const auto& document : documents_) document->markReplayEnd(replay_);
}

ActionJournal::Guard ActionJournal::hostCall() {
  endMarked_ = false;
  if (hostDepth_ == 0 && replayDepth_ == 0) {
    // What the action edited so far stays the action's; the write starts its own step.
    if (!settled_) closeSteps(currentTag(), true);
    writeGroup_ = nextGroup_++;
  }
  ++hostDepth_;
  return Guard(*this, &ActionJournal::leaveHostCall);
}

void ActionJournal::leaveHostCall() {
  if (hostDepth_ == 1 && replayDepth_ == 0) {
    closeSteps(currentTag(), true);
    settled_ = true;
  }
  --hostDepth_;
}

ActionJournal::Guard ActionJournal::moduleCall() {
  settled_ = false;
  endMarked_ = false;
  ++moduleDepth_;
  ++moduleCalls_;
  return Guard(*this, &ActionJournal::leaveModuleCall);
}

ActionJournal::Guard ActionJournal::event() {
  settled_ = false;
  if (moduleDepth_ == 0) return Guard(*this, nullptr);
  // Raised before enterReplayed, so that recorderWriting() is false and the edits closed there get
  // the action's tag.
  ++replayDepth_;
  enterReplayed();
  return Guard(*this, &ActionJournal::leaveReplayedEvent);
}

void ActionJournal::noteCommand() {
  if (!recorderWriting()) ++commands_;
}

void ActionJournal::noteTyped(std::string_view text) {
  if (recorderWriting()) return;
  // True only for the first command of the action. A second one raises commands_ to 2, and
  // actionTag then reports an action instead of typing.
  typed_ = ++commands_ == 1;
  typedBlank_ = text == " ";
}

StepTag ActionJournal::actionTag() const {
  StepTag tag;
  tag.kind = typed_ && commands_ == 1 ? StepTag::Kind::typing : StepTag::Kind::action;
  tag.group = actionGroup_;
  tag.action = action_;
  tag.typedBlank = typedBlank_;
  tag.replay = replay_;
  tag.typedText = typedText_;
  return tag;
}

StepTag ActionJournal::currentTag() const {
  if (!recorderWriting()) return actionTag();
  StepTag tag;
  tag.kind = StepTag::Kind::recorderWrite;
  tag.group = writeGroup_;
  tag.action = action_;
  return tag;
}

void ActionJournal::closeSteps(const StepTag& tag, bool goOn) {
  endMarked_ = false;
  for (const auto& document : documents_) document->closeStep(tag);
  if (goOn) markStarts();
}

void ActionJournal::markEvents(const StepTag& tag) {
  for (const auto& document : documents_) document->markEvent(tag);
}

void ActionJournal::markStarts() {
  for (const auto& document : documents_) document->markStepStart();
}
