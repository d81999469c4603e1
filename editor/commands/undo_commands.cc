#include "editor/commands/undo_commands.hh"

#include <functional>
#include <optional>
#include <string>

#include "editor/commands/command_interpreter.hh"
#include "editor/commands/search_commands.hh"
#include "editor/core/document_names.hh"
#include "editor/core/editor.hh"
#include "editor/text/strings.hh"

namespace {

enum class Direction { back, forward };

struct DirectionWords {
  const char* command;
  const char* nothing;
};

DirectionWords wordsFor(Direction direction) {
  return direction == Direction::back ? DirectionWords{"UNDO", "nothing to undo"}
                                      : DirectionWords{"REDO", "nothing to redo"};
}

std::optional<std::uint64_t> nextGroup(const Document& document, Direction direction) {
  return direction == Direction::back ? document.history().undoGroup() : document.history().redoGroup();
}

bool holdsFurtherDown(const Document& document, std::uint64_t group, Direction direction) {
  return direction == Direction::back ? document.history().holdsUndo(group) : document.history().holdsRedo(group);
}

std::uint64_t nextReplay(const Document& document, Direction direction) {
  return direction == Direction::back ? document.history().undoReplay() : document.history().redoReplay();
}

bool step(Document& document, Direction direction, bool wholeReplay = false) {
  return direction == Direction::back ? document.undo(wholeReplay) : document.redo(wholeReplay);
}

// A step that spans documents, found by its group or by its replay.
struct Spanning {
  std::function<bool(const Document&)> onTop;  // the document's next step is part of it
  std::function<bool(const Document&)> furtherDown;
  std::function<void(Document&)> take;
};

// Takes the part in every other document whose next step it is. A read-only
// document keeps its part, and so does one whose part lies under later
// steps (undoing those first there takes it back); both say so.
void stepOthers(Editor& editor, const Document& current, Direction direction, const Spanning& part) {
  std::string command = wordsFor(direction).command;
  for (const auto& other : editor.documents()) {
    if (other.get() == &current) continue;
    if (!part.onTop(*other)) {
      if (part.furtherDown(*other))
        editor.message(command + ": document " + std::to_string(other->number()) +
                       " has later steps on top of its part; it keeps that part for now");
      continue;
    }
    if (other->readOnly()) {
      editor.message(command + ": " + documentCalled(*other) + " is read-only; its part of the step stays");
      continue;
    }
    part.take(*other);
  }
}

// The step of `group` in the other documents.
void stepPartners(Editor& editor, const Document& current, std::uint64_t group, Direction direction) {
  stepOthers(editor, current, direction,
             {[&](const Document& d) { return nextGroup(d, direction) == group; },
              [&](const Document& d) { return holdsFurtherDown(d, group, direction); },
              [&](Document& d) { step(d, direction); }});
}

// Every step of the replay on top of the document's history, and of the
// other documents' where the replay's steps are on top too.
void stepReplay(Editor& editor, Document& current, std::uint64_t replay, Direction direction) {
  auto takeRun = [&](Document& document) {
    while (nextGroup(document, direction) && nextReplay(document, direction) == replay) step(document, direction, true);
  };
  takeRun(current);
  stepOthers(editor, current, direction,
             {[&](const Document& d) { return nextReplay(d, direction) == replay; },
              [&](const Document& d) {
                return direction == Direction::back ? d.history().holdsUndoReplay(replay)
                                                    : d.history().holdsRedoReplay(replay);
              },
              takeRun});
}

int move(Editor& editor, Frame& frame, std::string_view argument, Direction direction) {
  DirectionWords words = wordsFor(direction);
  std::string command = words.command;
  if (!text::trim(argument).empty()) {
    editor.message(command + ": takes no argument (REPEAT n " + command + " takes several steps)");
    return result::malformed;
  }
  editor.journal().closeSteps();
  auto document = editor.currentDocument(frame);
  if (!document) {
    editor.message(command + ": no document is current");
    return result::noDocument;
  }
  std::string which = documentCalled(*document);
  if (document->readOnly()) {
    editor.message(readOnlyRefusal(*document));
    return result::readOnly;
  }
  auto group = nextGroup(*document, direction);
  // Inside a playback or a macro run, one key's or command's step at a
  // time, as when it was recorded, and only the run's own: what came
  // before it is not the recording's to undo.
  const std::uint64_t running = editor.journal().replay();
  if (group && running != 0 && nextReplay(*document, direction) != running) {
    editor.message(command + ": " + words.nothing + " in " + which + " that this playback or macro did");
    return result::gone;
  }
  if (!group) {
    editor.message(command + ": " + words.nothing + " in " + which);
    return result::gone;
  }
  // The user's undo takes a whole playback or macro run back at once.
  if (std::uint64_t replay = running == 0 ? nextReplay(*document, direction) : 0) {
    stepReplay(editor, *document, replay, direction);
    return result::ok;
  }
  step(*document, direction);
  stepPartners(editor, *document, *group, direction);
  return result::ok;
}

}  // namespace

int undoCommand(Editor& editor, Frame& frame, std::string_view argument) {
  return move(editor, frame, argument, Direction::back);
}

int redoCommand(Editor& editor, Frame& frame, std::string_view argument) {
  return move(editor, frame, argument, Direction::forward);
}
