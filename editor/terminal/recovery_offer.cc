/*
 * Hands back work left by an ended editor and keeps the journal of the running one.
 * offerForNewDocuments() picks the documents, and offer() asks and then recovers, discards or
 * leaves the record. A recovery passes through keep() first, so the text is put in this editor's
 * journal before the old record is removed.
 */
#include "editor/terminal/recovery_offer.hh"

#include <filesystem>

#include "editor/core/editor.hh"
#include "editor/recovery/recovery_journal.hh"
#include "editor/terminal/messages.hh"
#include "editor/terminal/questions.hh"

void RecoveryOffer::offerForNewDocuments() {
  std::optional<std::filesystem::path> folder = RecoveryFolder::defaultPath();
  // A copy of the list: its shared_ptrs hold each document while a question waits for its key.
  std::vector<std::shared_ptr<Document>> documents = editor_.documents();
  for (const auto& document : documents) {
    // The number is noted before the tests below, so a document passed over now, say for having no
    // name, is not looked at again later.
    if (!lookedAt_.insert(document->number()).second) continue;
    if (!journal_ || !folder || document->name().empty() || document->readOnly() || document->changed()) continue;
    if (auto record = RecoveryFolder(*folder).leftFor(document->name())) offer(*document, *record);
  }
}

void RecoveryOffer::offer(Document& document, const RecoveryRecord& record) {
  // Escape keeps the work for later (tarq --recover) and shows the file as on disk.
  message_.show(document.name() +
                " has unsaved work from an editor that ended. R: recover it, D: discard it, "
                "Escape: open as on disk");
  char answer = oneKey_.askLetter("rd");
  message_.clear();
  std::error_code failure;
  // remove() also gives false when the file is already gone, but then leaves the error code clear;
  // only a real failure is reported.
  if (answer == 'd' && !std::filesystem::remove(record.path, failure) && failure)
    message_.show("The unsaved work left for " + document.name() + " could not be discarded (" + failure.message() +
                  "); it stays for tarq --recover");
  if (answer != 'r') return;
  document.recover(record.text, record.line, record.column, record.startedFrom());
  // The old record goes once this editor's own holds the text.
  keep(true);
  // keep() returns nothing, so its outcome is read from the message line, cleared above. If the
  // phrase is there, the old record is not removed.
  if (message_.text().find("not kept for recovery") == std::string::npos &&
      !std::filesystem::remove(record.path, failure) && failure) {
    message_.show("Recovered " + document.name() +
                  " (not saved until you save it); the work the ended editor left "
                  "could not be removed (" +
                  failure.message() + ") and will be offered again");
    return;
  }
  message_.show("Recovered " + document.name() + " (not saved until you save it)");
}

void RecoveryOffer::keep(bool now) {
  if (!journal_) return;
  std::string failure =
      journal_->update(editor_.documents(), now ? std::nullopt : std::optional(RecoveryJournal::Clock::now()));
  if (!failure.empty()) message_.show(failure);
}

void RecoveryOffer::clear() {
  if (journal_) journal_->clear();
}
