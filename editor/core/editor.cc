// The Editor's members: its instances and documents, and the running of
// keys, command lines, menu items and the recorder module's calls in an
// instance, each as one action of the user. One file past 500 lines: every
// path an action takes opens and ends it in the action journal here, and
// keeping them side by side is what keeps live, playback and the macro
// booking an action the same way.
#include "editor/core/editor.hh"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "editor/core/stop_request.hh"
#include "editor/core/user_macro_folder.hh"
#include "editor/text/strings.hh"
#include "editor/text/utf8.hh"
#include "host/result_codes.hh"

namespace fs = std::filesystem;

class Editor::Scope {
public:
  Scope(Editor& editor, Frame& frame) : editor_(editor), frame_(frame) {
    // A frame whose work is already running is kept alive by the scope
    // outside; a host call of the recorder is such a scope, several a key.
    if (editor.running_.empty() || editor.running_.back() != &frame) hold_ = editor.frames_.at(frame.handle());
    // A stop asked for before this action began is not meant for it.
    if (editor_.running_.empty()) stop_request::clear();
    frame_.enter();
    editor_.running_.push_back(&frame_);
    editor_.journal_.enterAction();
  }
  ~Scope() {
    editor_.journal_.leaveAction();
    editor_.running_.pop_back();
    frame_.leave();
    if (frame_.busy() == 0 && frame_.closePending() && !frame_.closing()) editor_.finishClose(frame_);
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

private:
  Editor& editor_;
  Frame& frame_;
  std::shared_ptr<Frame> hold_;  // keeps the instance alive while its work runs
};

namespace {

// Files are the same document when their paths lead to the same place.
std::string identity(const std::string& name) {
  std::error_code code;
  fs::path path = fs::weakly_canonical(fs::absolute(name, code), code);
  return code ? fs::absolute(name).lexically_normal().string() : path.string();
}

}  // namespace

Editor::Editor(CommandSet& commands) : commands_(commands) { host::attachEditor(this); }

Editor::~Editor() {
  for (InstanceHandle handle : instanceHandles()) closeInstance(handle);
  host::detachEditor(this);
}

Frame& Editor::instance(InstanceHandle handle) {
  if (Frame* existing = findInstance(handle)) return *existing;
  auto create = [this, handle]() -> Frame& {
    auto frame =
        std::make_shared<Frame>(handle, [this, handle](const IEvent& event) { return onEvent(handle, event); });
    if (!documents_.empty()) frame->focusedView().document = documents_.back()->number();
    frame->focus(frame->focusedView().number);
    return *frames_.emplace(handle, std::move(frame)).first->second;
  };
  // The profile runs as one action of the user's: a stop asked for during
  // it is not cleared by its first command.
  Frame& created = create();
  userAction(created, "the profile", {}, [&] {
    commands_.instanceStarted(*this, created);
    return result::ok;
  });
  if (Frame* started = findInstance(handle)) return *started;
  // A profile that closed its own instance does not leave the caller without one.
  message("the profile closed instance " + std::to_string(handle) + " as it started; it starts again without it");
  return create();
}

Frame* Editor::findInstance(InstanceHandle handle) {
  auto it = frames_.find(handle);
  return it == frames_.end() || it->second->closing() ? nullptr : it->second.get();
}

Frame* Editor::answeringInstance(InstanceHandle handle) {
  auto it = frames_.find(handle);
  return it == frames_.end() ? nullptr : it->second.get();
}

std::vector<InstanceHandle> Editor::instanceHandles() const {
  std::vector<InstanceHandle> handles;
  for (const auto& [handle, frame] : frames_)
    if (!frame->closing()) handles.push_back(handle);
  return handles;
}

void Editor::closeInstance(InstanceHandle handle) {
  Frame* frame = findInstance(handle);
  if (!frame) return;
  frame->requestClose();
  if (frame->busy() == 0) finishClose(*frame);
}

void Editor::finishClose(Frame& frame) {
  frame.setClosing();
  InstanceHandle handle = frame.handle();
  if (frame.moduleLoaded() && entry_) {
    Scope scope(*this, frame);
    callModule(frame, call_type::unload, "");
  }
  if (selected_ == handle) selected_ = 0;
  frames_.erase(handle);
}

Frame* Editor::current() {
  if (!running_.empty()) return running_.back();
  return findInstance(selected_);
}

template <typename Work>
int Editor::userAction(Frame& frame, std::string_view what, std::string_view subject, const Work& work) {
  if (!running_.empty()) {
    Scope scope(*this, frame);
    return work();
  }
  // The step each document would undo now: one that changes was made by the action.
  std::map<int, std::optional<std::uint64_t>> before;
  for (const auto& document : documents_) before.emplace(document->number(), document->history().undoGroup());
  try {
    Scope scope(*this, frame);
    return work();
  } catch (const std::bad_alloc&) {
  }
  // The scope has closed the action's steps. A read-only document (the
  // macro document) keeps what the recorder wrote.
  for (const auto& document : documents_) {
    auto was = before.find(document->number());
    if (was != before.end() && !document->readOnly() && document->history().undoGroup() != was->second)
      document->undo();
  }
  message("out of memory: " + std::string(what) + std::string(subject) + " was undone");
  return result::outOfMemory;
}

int Editor::runCommand(Frame& frame, std::string_view line) {
  frame.giveBackUserContext();
  auto run = [&] {
    return userAction(frame, "the command ", line.substr(0, 60), [&] { return commands_.run(*this, frame, line); });
  };
  if (!running_.empty()) return run();
  // A command given directly, not by keys, is not recorded: when it made no
  // undo step and did not call the recorder it does not end a run of typing,
  // as a refused key does not (a playback or a macro has nothing for it that
  // could end one).
  auto steps = [&] {
    std::vector<std::tuple<int, std::optional<std::uint64_t>, std::optional<std::uint64_t>>> groups;
    for (const auto& document : documents_)
      groups.emplace_back(document->number(), document->history().undoGroup(), document->history().redoGroup());
    return groups;
  };
  const auto before = steps();
  const std::uint64_t calls = journal_.moduleCalls();
  const int done = run();
  if (steps() == before && journal_.moduleCalls() == calls) journal_.takeBackUnrecorded();
  return done;
}

void Editor::pressKey(Frame& frame, Key key, std::string_view characterText) {
  userAction(frame, "the key ", key.name(), [&] {
    std::uint32_t bytes = key.isCharacter() ? utf8::pack(characterText) : 0;
    frame.window().deliver(IKeyboardEvent::make(frame.windowHandle(), key.code(), bytes));
    return result::ok;
  });
}

int Editor::enterCommand(Frame& frame, std::string_view line) {
  // An empty command line does nothing, and so is nothing to record.
  if (text::trim(line).empty()) return result::ok;
  std::uint32_t number = enteredCommands_.numberOf(line);
  enteredCommands_.noteEntered(number);
  return userAction(frame, "the command ", line.substr(0, 60), [&] {
    enteredResult_ = result::ok;
    frame.window().deliver(IKeyboardEvent::make(frame.windowHandle(), keycode::commandLine, number));
    return enteredResult_;
  });
}

void Editor::pressClick(Frame& frame, std::size_t line, std::size_t column) {
  Scope scope(*this, frame);
  auto place = static_cast<EventParameter>(std::min<std::size_t>(line, 0xFFFFFFFF)) << 32 |
               static_cast<EventParameter>(std::min<std::size_t>(column, 0xFFFFFFFF));
  frame.window().deliver(IKeyboardEvent(frame.windowHandle(), event_id::key, keycode::click, place));
}

bool Editor::selectMenu(Frame& frame, std::size_t item) {
  View& view = frame.focusedView();
  if (!view.menu.active(item)) {
    message(std::string(MenuItems::kLabels[item]) + " is not available in this view now");
    return false;
  }
  return userAction(frame, "the menu item ", MenuItems::kLabels[item], [&] {
           // Play back is a run of the user's, as RECORD /p is.
           std::optional<UserRuns::Scope> run;
           if (MenuItems::kCommands[item] == kPlaybackCommand)
             run.emplace(runs_, kPlaybackCommand, frame.state().counter);
           frame.window().deliver(
               ICommandEvent::make(frame.windowHandle(), MenuItems::commandId(item), ICommandEvent::menu));
           return result::ok;
         }) == result::ok;
}

std::vector<std::string> Editor::takeMessages() {
  std::vector<std::string> taken;
  taken.swap(messages_);
  return taken;
}

bool Editor::onEvent(InstanceHandle handle, const IEvent& event) {
  // The record notification comes back here after each key: with this
  // instance's work already running, a scope would change nothing. The
  // running frame is alive (its scope holds it), so it needs no lookup.
  const bool ignored = event.eventId() != event_id::key && event.eventId() != event_id::command;
  if (ignored && !running_.empty() && running_.back()->handle() == handle && !running_.back()->closing())
    return replay_.dropsEvent(event.eventId());
  Frame* frame = findInstance(handle);
  if (!frame) return false;
  // The rest of a playback cut short is dropped, as a macro stops there.
  if (replay_.dropsEvent(event.eventId())) return true;
  if (!ignored) replay_.eventArrives();
  auto replayed = journal_.event();
  Scope scope(*this, *frame);
  switch (event.eventId()) {
    case event_id::key:
      onKey(*frame, IKeyboardEvent(event));
      return true;
    case event_id::command: {
      auto item = MenuItems::fromCommandId(ICommandEvent(event).commandId());
      if (!item) return false;
      frame->focus(frame->focusedView().number);
      commands_.run(*this, *frame, MenuItems::kCommands[*item]);
      return true;
    }
    default:
      // The record notification is meant for handlers; nothing to do here.
      return false;
  }
}

void Editor::onKey(Frame& frame, const IKeyboardEvent& event) {
  Key key(event.keyCode());
  if (key.code() == keycode::commandLine) return onCommandKey(frame, event);
  std::string text =
      key.isCharacter() && event.characterBytes() != 0 ? utf8::unpack(event.characterBytes()) : key.characterText();
  // A click's event carries its place, which setcursor takes as "line column".
  if (key.code() == keycode::click && event.parameter2() != 0)
    text = std::to_string(event.parameter2() >> 32) + " " + std::to_string(event.parameter2() & 0xFFFFFFFF);
  frame.state().processingCharacter = key.isCharacter() ? text : std::string();
  frame.focus(frame.focusedView().number);
  // The action may rebind keys, so what it needs is copied out of the table first.
  const KeyBinding& binding = frame.keys().binding(key);
  RecordNotice notice{key.code(), key.code()};
  int done = result::ok;
  switch (binding.kind) {
    case KeyBinding::Kind::own:
      done = keyFunction(frame, key, text);
      break;
    case KeyBinding::Kind::action: {
      const std::string action = binding.action;
      done = commands_.run(*this, frame, action);
      notice.secondCode = 0;
      break;
    }
    case KeyBinding::Kind::otherKey: {
      const Key target = binding.target;
      done = keyFunction(frame, target, target.characterText());
      notice = {target.code(), key.code()};
      break;
    }
  }
  // A refusal (a positive result) left everything as it was, so there is
  // nothing to record: a macro run where the refusal does not hold (a
  // document that is not read-only) would do what the key did not.
  // Sent even when the instance is being closed: it lives until this delivery ends.
  if (done <= 0) {
    frame.window().deliver(IEvent(frame.windowHandle(), event_id::record, reinterpret_cast<EventParameter>(&notice)));
  } else {
    journal_.refused();
    frame.window().deliver(IEvent(frame.windowHandle(), event_id::refused));
  }
  frame.state().processingCharacter.clear();
}

void Editor::onCommandKey(Frame& frame, const IKeyboardEvent& event) {
  const std::string* entered = enteredCommands_.toRun(event.characterBytes());
  if (!entered) {
    message("key #" + std::to_string(keycode::commandLine) + " carries no command line; nothing was run");
    return;
  }
  // A copy: the command may enter command lines, which grow the table.
  const std::string line = *entered;
  frame.state().processingCommand = line;
  frame.state().processingNumber = event.characterBytes();
  // As for every key: the command acts where the user is, not where the recorder last wrote.
  frame.focus(frame.focusedView().number);
  int code = commands_.run(*this, frame, line);
  enteredResult_ = code;
  if (code != result::ok) replay_.commandFailed(code);
  // Reported as a bound action: the recorder asks "action.1000" for the text.
  RecordNotice notice{keycode::commandLine, 0};
  frame.window().deliver(IEvent(frame.windowHandle(), event_id::record, reinterpret_cast<EventParameter>(&notice)));
  frame.state().processingCommand.clear();
}

int Editor::keyFunction(Frame& frame, Key key, const std::string& text) {
  if (key.isCharacter()) {
    if (text.empty()) return result::ok;
    const bool inserting = frame.state().inserting;
    if (auto number = keyPrimitives_.typing(inserting))
      return commands_.runPrimitiveNumber(*this, frame, *number, text, true);
    return commands_.runPrimitive(*this, frame, inserting ? "insertchar" : "replacechar", text, true);
  }
  if (auto number = keyPrimitives_.of(key)) return commands_.runPrimitiveNumber(*this, frame, *number, text, true);
  if (std::string primitive = key.primitive(); !primitive.empty())
    return commands_.runPrimitive(*this, frame, primitive, text, true);
  if (std::string command = key.defaultCommand(); !command.empty()) return commands_.run(*this, frame, command);
  message("key " + key.name() + " has no function");
  return result::ok;
}

std::shared_ptr<Document> Editor::document(int number) const {
  for (const auto& document : documents_)
    if (document->number() == number) return document;
  return nullptr;
}

std::shared_ptr<Document> Editor::documentNamed(std::string_view name) const {
  // Nothing named is open: no path to resolve (a batch run's fresh editor for each file).
  if (name.empty() || std::none_of(documents_.begin(), documents_.end(),
                                   [](const auto& document) { return !document->name().empty(); }))
    return nullptr;
  std::string wanted = identity(std::string(name));
  for (const auto& document : documents_)
    if (!document->name().empty() && identity(document->name()) == wanted) return document;
  return nullptr;
}

std::shared_ptr<Document> Editor::currentDocument(Frame& frame) const { return document(frame.currentDocument()); }

void Editor::showInFocus(Frame& frame, int number) {
  View* showing = frame.viewShowing(number);
  if (!showing) {
    showing = &frame.focusedView();
    showing->show(number);
  }
  frame.focus(showing->number);
}

int Editor::openDocument(Frame& frame, const std::string& name) {
  if (auto open = documentNamed(name)) {
    showInFocus(frame, open->number());
    return 0;
  }
  std::string error;
  auto opened = Document::open(nextDocument_, name, error);
  if (!opened) {
    message("tq: " + error);
    return -2;
  }
  ++nextDocument_;
  documents_.push_back(std::make_shared<Document>(std::move(*opened)));
  for (const std::string& backup : documents_.back()->leftoverBackups())
    message("tq: " + name + ": a save of it was cut off; its old text may be kept in " + backup +
            " (compare before you remove it)");
  showInFocus(frame, documents_.back()->number());
  return 0;
}

Document& Editor::newDocument(Frame& frame) {
  documents_.push_back(std::make_shared<Document>(nextDocument_++, ""));
  showInFocus(frame, documents_.back()->number());
  return *documents_.back();
}

void Editor::closeDocument(int number) {
  auto it = std::find_if(documents_.begin(), documents_.end(),
                         [number](const auto& document) { return document->number() == number; });
  if (it == documents_.end()) return;
  it = documents_.erase(it);
  // Views that showed it go back to the document they showed before it
  // (still open), else to its neighbour in the ring.
  int neighbour = documents_.empty() ? 0 : (it == documents_.begin() ? *it : *std::prev(it))->number();
  for (auto& [handle, frame] : frames_) {
    for (const View& shown : frame->views()) {
      View& view = *frame->view(shown.number);
      std::erase(view.shownBefore, number);
      if (view.document != number) continue;
      view.document = neighbour;
      while (!view.shownBefore.empty()) {
        int before = view.shownBefore.back();
        view.shownBefore.pop_back();
        if (document(before)) {
          view.document = before;
          break;
        }
      }
    }
    if (frame->currentDocument() == number) frame->setCurrentDocument(frame->currentView().document);
  }
}

int Editor::runRecorder(Frame& frame, std::string_view parameters) {
  if (!entry_) {
    try {
      host::ModuleHandle loaded = host::ModuleHandle::load(settings_.moduleName);
      auto* entry = reinterpret_cast<LScompCallFunction>(loaded.symbol(kEntrySymbol));
      if (!entry) {
        message("module " + settings_.moduleName + " (" + loaded.path() + ") has no entry " + kEntrySymbol);
        return -1;
      }
      module_ = std::move(loaded);
      entry_ = entry;
    } catch (const std::exception& error) {
      message(error.what());
      return -1;
    }
  }
  if (!frame.moduleLoaded()) {
    // The load call ties the recorder to the current document for good;
    // with none it would record into its own macro document.
    if (!currentDocument(frame)) {
      message("RECORD: open a document first; a recording belongs to the document it starts in");
      return result::noDocument;
    }
    // The recorder looks for its profile at the load call: the user's own
    // macro folder, when it is the search path, gets one first.
    const char* searchPath = std::getenv(settings_.tqPath.c_str());
    if (auto folder = UserMacroFolder::find(); folder && searchPath)
      if (std::string problem = folder->prepareFor(searchPath); !problem.empty()) message("RECORD: " + problem);
    frame.setModuleLoaded();
    if (int result = callModule(frame, call_type::load, ""); result != 0)
      message("RECORD: the module's load call answered " + std::to_string(result));
  }
  int answer = callModule(frame, call_type::command, parameters);
  if (auto cut = replay_.takeCut()) {
    message(std::move(cut->message));
    return cut->result;
  }
  return answer;
}

int Editor::callModule(Frame& frame, std::uint16_t type, std::string_view parameters) {
  std::string text(parameters);
  auto inModule = journal_.moduleCall();
  // A playback happens inside the module's command call; each replayed event comes back through onEvent.
  Replay::Call call(replay_, type == call_type::command, progress_);
  try {
    return entry_(frame.handle(), type, 0, text.c_str(), frame.moduleSlot());
  } catch (const std::exception& error) {
    message("RECORD: " + std::string(error.what()));
  } catch (...) {
    message("RECORD: the module failed with an unknown exception");
  }
  return -1;
}

int Editor::command(std::string_view commandLine) {
  Frame* frame = current();
  if (!frame) return -1;
  auto write = journal_.hostCall();
  frame->noteModuleMovedContext();
  Scope scope(*this, *frame);
  return commands_.run(*this, *frame, commandLine);
}

int Editor::call(std::string_view command, std::string_view parameter) {
  // A plain name is already split the way the joined line would be, so it
  // is run as it stands rather than joined and split again.
  Frame* frame = current();
  if (!frame || command.empty() || command.find(' ') != std::string_view::npos)
    return this->command(std::string(command) + " " + std::string(parameter));
  auto write = journal_.hostCall();
  frame->noteModuleMovedContext();
  Scope scope(*this, *frame);
  return commands_.runParts(*this, *frame, command, parameter);
}

int Editor::setText(std::string_view text) {
  Frame* frame = current();
  if (!frame) return -1;
  auto write = journal_.hostCall();
  Scope scope(*this, *frame);
  return commands_.setCurrentLine(*this, *frame, text);
}

WindowHandle Editor::clientWindow(InstanceHandle instance) {
  Frame* frame = instance == 0 ? current() : answeringInstance(instance);
  return frame ? frame->windowHandle() : 0;
}

std::optional<std::string> Editor::parameter(InstanceHandle instance, std::string_view name) {
  Frame* frame = instance == 0 ? current() : answeringInstance(instance);
  if (!frame) return std::nullopt;
  return commands_.query(*this, *frame, name);
}

int Editor::setParameter(std::string_view name, std::string_view value) {
  Frame* frame = current();
  if (!frame) return -1;
  auto write = journal_.hostCall();
  Scope scope(*this, *frame);
  return commands_.assign(*this, *frame, name, value);
}
