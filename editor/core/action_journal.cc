#include "editor/core/action_journal.hh"

#include "editor/text/document.hh"

void ActionJournal::enterOuterAction() {
  if (actionDepth_++ > 0) return;
  ++action_;
  actionGroup_ = nextGroup_++;
  commands_ = 0;
  typed_ = false;
  typedBlank_ = false;
  markStarts();
}

void ActionJournal::leaveAction() {
  settled_ = false;
  if (--actionDepth_ == 0) closeSteps(currentTag(), false);
}

ActionJournal::Guard ActionJournal::hostCall() {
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
  ++moduleDepth_;
  return Guard(*this, &ActionJournal::leaveModuleCall);
}

ActionJournal::Guard ActionJournal::event() {
  settled_ = false;
  if (moduleDepth_ == 0) return Guard(*this, nullptr);
  ++replayDepth_;
  return Guard(*this, &ActionJournal::leaveReplayedEvent);
}

void ActionJournal::noteCommand() {
  if (!recorderWriting()) ++commands_;
}

void ActionJournal::noteTyped(std::string_view text) {
  if (recorderWriting()) return;
  typed_ = ++commands_ == 1;
  typedBlank_ = text == " ";
}

StepTag ActionJournal::actionTag() const {
  StepTag tag;
  tag.kind = typed_ && commands_ == 1 ? StepTag::Kind::typing : StepTag::Kind::action;
  tag.group = actionGroup_;
  tag.action = action_;
  tag.typedBlank = typedBlank_;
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
  for (const auto& document : documents_) document->closeStep(tag);
  if (goOn) markStarts();
}

void ActionJournal::markStarts() {
  for (const auto& document : documents_) document->markStepStart();
}
