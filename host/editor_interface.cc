/*
 * Passes the recorder's commands and parameter accesses to the one registered editor. Commands,
 * calls and line texts go through forward, which asks the fault rules first, then the editor, and
 * gives -1 without one. Parameter reads and TARQValue::set skip the fault rules but are still
 * written to the transcript; the client window query does neither. The editor pointer is not
 * owned, so an editor has to detach before it is destroyed.
 */
#include "host/editor_interface.hh"

#include <algorithm>
#include <cstring>

#include "host/instrumentation.hh"

namespace host {
namespace {
EditorServices* registeredEditor = nullptr;
}

void attachEditor(EditorServices* editor) { registeredEditor = editor; }
void detachEditor(EditorServices* editor) {
  if (registeredEditor == editor) registeredEditor = nullptr;
}
EditorServices* attachedEditor() { return registeredEditor; }

}  // namespace host

namespace {

constexpr int kNoEditor = -1;

std::string resultText(int result) { return std::to_string(result); }

// A missing editor and an unknown parameter both read as empty text.
std::string readParameter(InstanceHandle instance, std::string_view name) {
  auto* editor = host::attachedEditor();
  std::string value;
  if (editor) value = editor->parameter(instance, name).value_or("");
  host::transcript().write("query", {name, value});
  return value;
}

// An injected answer, else the editor's, else the no-editor result.
template <typename Forward>
int forward(std::string_view kind, std::string_view text, Forward toEditor) {
  std::optional<int> injected;
  if (host::faults().active()) injected = host::faults().answer(kind, text);
  // The editor does not see a command answered here, so its document stays as it was.
  if (injected) return *injected;
  auto* editor = host::attachedEditor();
  return editor ? toEditor(*editor) : kNoEditor;
}

}  // namespace

int TarqCommand(const IString& commandLine) {
  int result = forward("command", commandLine.view(), [&](auto& editor) { return editor.command(commandLine.view()); });
  // Written after the editor has answered, so commands sent while it handled this one stand
  // earlier in the transcript.
  if (host::transcript().enabled()) host::transcript().write("command", {commandLine.view(), resultText(result)});
  return result;
}

int TarqCall(const IString& command, const IString& parameter) {
  // Only the fault rules read the joined text, so it is built just for them; a rule with the
  // prefix "MSG" then matches the command MSG.
  std::string text = host::faults().active() ? (command + " " + parameter).str() : std::string();
  int result = forward("call", text, [&](auto& editor) { return editor.call(command.view(), parameter.view()); });
  if (host::transcript().enabled())
    host::transcript().write("call", {command.view(), parameter.view(), resultText(result)});
  return result;
}

int TarqSetText(const IString& text) {
  int result = forward("settext", text.view(), [&](auto& editor) { return editor.setText(text.view()); });
  if (host::transcript().enabled()) host::transcript().write("settext", {text.view(), resultText(result)});
  return result;
}

WindowHandle EditQueryClient(InstanceHandle instance) {
  auto* editor = host::attachedEditor();
  return editor ? editor->clientWindow(instance) : 0;
}

const char* EditQueryParameter(InstanceHandle instance, int, const char* name, char* buffer) {
  std::string value = readParameter(instance, name ? name : "");
  // One byte is kept for the terminator: a value of 3000 bytes is cut to 2499.
  std::size_t length = std::min(value.size(), kValueBufferSize - 1);
  std::memcpy(buffer, value.data(), length);
  buffer[length] = '\0';
  return buffer;
}

// The reference is to the member, so the next query or assignment changes what it shows.
const IString& TARQValue::query(const IString& name) {
  name_ = name;
  value_ = IString(readParameter(0, name.view()));
  return value_;
}

// Needs an earlier query, which sets the name; an assignment changes only the value.
int TARQValue::set() {
  auto* editor = host::attachedEditor();
  int result = editor ? editor->setParameter(name_.view(), value_.view()) : kNoEditor;
  host::transcript().write("set", {name_.view(), value_.view(), resultText(result)});
  return result;
}
