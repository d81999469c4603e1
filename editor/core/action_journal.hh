// ActionJournal: follows what the editor is doing, so that undo steps end
// where the user sees one thing done. Each action of the user (a command, a
// key, a menu item), with everything nested in it, a playback included, is
// one step in every document it changed. The recorder module's own calls
// through the host interface (its writes into the macro document) are kept
// apart from the action they happen in: each line they write is a step of
// its own. Calls of the host interface made while events replayed by the
// module are processed belong to the playback. REPEAT also reads here
// whether a cursor move ran into the first or last line, and LOCATE whether
// a REPEAT * or a run on each of a set of lines runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/model/undo_history.hh"

class Document;

class ActionJournal {
public:
  explicit ActionJournal(const std::vector<std::shared_ptr<Document>>& documents) : documents_(documents) {}
  ActionJournal(const ActionJournal&) = delete;
  ActionJournal& operator=(const ActionJournal&) = delete;

  // Ends what it began when it goes out of scope.
  class [[nodiscard]] Guard {
  public:
    using Leave = void (ActionJournal::*)();
    Guard(ActionJournal& journal, Leave leave) : journal_(journal), leave_(leave) {}
    ~Guard() {
      if (leave_) (journal_.*leave_)();
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

  private:
    ActionJournal& journal_;
    Leave leave_;
  };

  // Anything the editor runs for an instance; the outermost one is the user's action.
  void enterAction() {
    settled_ = false;
    enterOuterAction();
  }
  void leaveAction();
  // The recorder module calling the editor through the host interface.
  Guard hostCall();
  // The editor calling the recorder module (RECORD, the load and unload calls).
  Guard moduleCall();
  // A window event being processed; inside a module call it is a replayed one.
  Guard event();
  // A command a macro runs. Like a replayed event, the outermost one is a
  // step of its own inside the action (the playback, the MACRO command).
  // `typesText`: it is a character line of a recording.
  Guard replayedCommand(bool typesText);
  // The macro command running now is a character line: the text it types
  // is undone a word at a time, as the keys it was recorded from.
  bool typingClause() const { return replayedDepth_ > 0 && typedText_; }
  // The replay running now (0: none), as steps are tagged with it.
  std::uint64_t replay() const { return replayedDepth_ > 0 ? replay_ : 0; }
  // What the running replayed item did so far is a step; it goes on with another.
  void breakStep();
  // The key being processed was refused: it changed nothing and is not
  // recorded, so it does not end a run of typing either (a macro has nothing
  // for it that could end one).
  void refused() { refused_ = true; }
  // The action that has just ended was not recorded and made no step: like
  // a refused key, it does not end a run of typing.
  void takeBackUnrecorded() {
    if (actionDepth_ == 0) --action_;
  }
  // Calls of the recorder module so far: a command that called it (a start
  // or halt) is an action the recorder saw.
  std::uint64_t moduleCalls() const { return moduleCalls_; }

  // What the action does, to tell a typed character from everything else.
  void noteCommand();
  void noteTyped(std::string_view text);
  // Turns the edits so far into steps, as part of whatever runs now: UNDO,
  // REDO and SAVE look at the history only after this.
  void closeSteps() {
    settled_ = false;
    closeSteps(currentTag(), true);
  }

  // Cursor moves up, down or by a page that stayed on their line.
  void noteBlockedMove() { ++blockedMoves_; }
  std::uint64_t blockedMoves() const { return blockedMoves_; }
  // While REPEAT * runs, a find does not go round past the end (or start) of
  // the document: the repetition ends at the last occurrence instead of
  // going through the document again, where its later keys would edit lines
  // already done.
  Guard repeatToTheEnd() {
    ++repeatToTheEndDepth_;
    return Guard(*this, &ActionJournal::leaveRepeatToTheEnd);
  }
  bool repeatingToTheEnd() const { return repeatToTheEndDepth_ > 0; }
  // While a command line runs once on each of a set of lines (REPEAT BLOCK,
  // ALL), a find stays on the line it starts on: one that finds only a
  // later line would edit a line the run is not for.
  Guard runOnLines() {
    ++runOnLinesDepth_;
    return Guard(*this, &ActionJournal::leaveRunOnLines);
  }
  bool findsStayOnTheirLine() const { return runOnLinesDepth_ > 0; }

private:
  bool recorderWriting() const { return hostDepth_ > 0 && replayDepth_ == 0; }
  StepTag actionTag() const;
  StepTag currentTag() const;
  // Closes every document's pending step; `goOn`: the action goes on, so
  // the next steps start from the positions now.
  void closeSteps(const StepTag& tag, bool goOn);
  void markStarts();
  // Inside a run, where a key or command ends: marks, not steps (see UndoHistory::mark).
  void markEvents(const StepTag& tag);
  void enterOuterAction();
  void leaveHostCall();
  void leaveModuleCall() { --moduleDepth_; }
  void leaveReplayedEvent() {
    --replayDepth_;
    leaveReplayed();
  }
  void enterReplayed();
  void leaveReplayed();
  void leaveRepeatToTheEnd() { --repeatToTheEndDepth_; }
  void leaveRunOnLines() { --runOnLinesDepth_; }

  const std::vector<std::shared_ptr<Document>>& documents_;
  int actionDepth_ = 0;
  int hostDepth_ = 0;
  int moduleDepth_ = 0;
  int replayDepth_ = 0;
  std::uint64_t moduleCalls_ = 0;
  std::uint64_t action_ = 0;
  std::uint64_t nextGroup_ = 1;
  std::uint64_t actionGroup_ = 0;
  std::uint64_t writeGroup_ = 0;
  int commands_ = 0;  // commands and keys the current action ran, the recorder's writes aside
  bool typed_ = false;
  bool typedBlank_ = false;
  std::uint64_t blockedMoves_ = 0;
  int repeatToTheEndDepth_ = 0;
  int runOnLinesDepth_ = 0;
  int replayedDepth_ = 0;     // replayed events and macro commands, nested
  std::uint64_t replay_ = 0;  // the outer action's replay, from its first replayed item
  bool refused_ = false;
  bool typedText_ = false;
  void takeBackRefused() {
    if (std::exchange(refused_, false)) --action_;
  }
  // The recorder's last write closed every step and marked every start, and
  // the editor has run nothing since (all it runs enters an action): the
  // next write finds nothing to close, so it closes nothing.
  bool settled_ = false;
  // The last replayed item marked its end in every document, and nothing has run since.
  bool endMarked_ = false;
};
