// RecoveryOffer: the terminal's side of recovery. Each document is looked at
// once, when it is first seen (the files named at the start and every file
// opened later): work an editor that ended abruptly left for it is offered
// back with a one-key question. While the editor runs, the journal keeps
// this editor's own unsaved work.
#pragma once

#include <set>

class Document;
class Editor;
class MessageLine;
class OneKeyPrompt;
class RecoveryJournal;
struct RecoveryRecord;

class RecoveryOffer {
public:
  // Without a journal nothing is kept or offered.
  RecoveryOffer(Editor& editor, RecoveryJournal* journal, const OneKeyPrompt& oneKey, MessageLine& message)
      : editor_(editor), journal_(journal), oneKey_(oneKey), message_(message) {}

  // Offers what was left for each document not looked at yet.
  void offerForNewDocuments();
  // Brings the journal up to date (`now`: at once, else when its interval
  // has passed); a failure goes to the message line.
  void keep(bool now);
  // The user ended the editor: nothing is to be kept any more.
  void clear();

private:
  void offer(Document& document, const RecoveryRecord& record);

  Editor& editor_;
  RecoveryJournal* journal_;
  const OneKeyPrompt& oneKey_;
  MessageLine& message_;
  std::set<int> lookedAt_;
};
