// Runs that ask the user as they go. A query point (QUERY, the key A-Q)
// stands in a recording where the user wants to look before the playback
// or macro goes on: there the terminal shows the document and asks Space or
// y (go on), n (skip the rest of this repetition), q (stop) or e (edit by
// hand, then A-Q again to go on). REPEAT n|*, REPEAT BLOCK and ALL [NOT]
// /pattern/ with ASK before their command line run it place by place and
// ask after each, as a query-replace does: y keeps the place, n takes it
// back, ! does the rest without asking, q (or Escape) stops. The whole run
// is one undo step. With nobody to answer, a query point goes on and a run
// that asks does every place, and the message line says so once.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Document;
class Editor;
class Frame;

int queryCommand(Editor& editor, Frame& frame, std::string_view argument);
// Whether a query point or a run that asks has gone on in this process with
// nobody to answer (`--run` says so once, for all its files).
bool wentOnUnanswered();

// The command line of REPEAT or ALL after its count, pattern or BLOCK, when
// it asks: `ASK command` asks the user; `ANSWERS yn!q command` takes the
// answers given, in order, as a run that asked was recorded (a place past
// the last answer is not run on).
struct AskingLine {
  std::optional<std::string> answers;  // nullopt: ask
  std::string commandLine;
};
// Nullopt when the line does not ask; `error` set when ANSWERS is malformed.
std::optional<AskingLine> askingLine(std::string_view line, std::string& error);
// The message for a malformed one, and its result.
int refuseAsking(Editor& editor, const std::string& head, const std::string& error);

// ASK before the command line (or the ANSWERS a recording of one gave):
// `run` takes the path that asks at each place. Nullopt when it does not ask.
template <typename Run>
std::optional<int> ifAsking(Editor& editor, const std::string& head, std::string_view commandLine, Run run) {
  std::string error;
  auto asking = askingLine(commandLine, error);
  if (!asking) return std::nullopt;
  if (!error.empty()) return refuseAsking(editor, head, error);
  return run(*asking);
}

// `head` is how the command line starts up to its ASK ("REPEAT *", "ALL
// /a/"), for the messages and for the record of what the run did.
int askingRepeat(Editor& editor, Frame& frame, const std::string& head, std::optional<long long> count,
                 const AskingLine& asking);
int askingOnLines(Editor& editor, Frame& frame, const std::string& head, const std::shared_ptr<Document>& document,
                  const std::vector<std::size_t>& lines, const AskingLine& asking);
