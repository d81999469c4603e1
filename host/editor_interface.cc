#include "editor_interface.hh"

#include <algorithm>
#include <cstring>

#include "instrumentation.hh"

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

std::string readParameter(InstanceHandle instance, std::string_view name) {
  auto* editor = host::attachedEditor();
  std::string value;
  if (editor) value = editor->parameter(instance, name).value_or("");
  host::transcript().write("query", {name, value});
  return value;
}

}  // namespace

int TarqCommand(const IString& commandLine) {
  auto injected = host::faults().answer("command", commandLine.view());
  int result = injected ? *injected
               : host::attachedEditor() ? host::attachedEditor()->command(commandLine.view())
                                        : kNoEditor;
  if (host::transcript().enabled()) host::transcript().write("command", {commandLine.view(), resultText(result)});
  return result;
}

int TarqCall(const IString& command, const IString& parameter) {
  std::optional<int> injected;
  if (host::faults().active()) injected = host::faults().answer("call", (command + " " + parameter).view());
  int result = injected ? *injected
               : host::attachedEditor() ? host::attachedEditor()->call(command.view(), parameter.view())
                                        : kNoEditor;
  if (host::transcript().enabled())
    host::transcript().write("call", {command.view(), parameter.view(), resultText(result)});
  return result;
}

int TarqSetText(const IString& text) {
  auto injected = host::faults().answer("settext", text.view());
  int result = injected ? *injected
               : host::attachedEditor() ? host::attachedEditor()->setText(text.view())
                                        : kNoEditor;
  if (host::transcript().enabled()) host::transcript().write("settext", {text.view(), resultText(result)});
  return result;
}

WindowHandle EditQueryClient(InstanceHandle instance) {
  auto* editor = host::attachedEditor();
  return editor ? editor->clientWindow(instance) : 0;
}

const char* EditQueryParameter(InstanceHandle instance, int, const char* name, char* buffer) {
  std::string value = readParameter(instance, name ? name : "");
  std::size_t length = std::min(value.size(), kValueBufferSize - 1);
  std::memcpy(buffer, value.data(), length);
  buffer[length] = '\0';
  return buffer;
}

const IString& TARQValue::query(const IString& name) {
  name_ = name;
  value_ = IString(readParameter(0, name.view()));
  return value_;
}

int TARQValue::set() {
  auto* editor = host::attachedEditor();
  int result = editor ? editor->setParameter(name_.view(), value_.view()) : kNoEditor;
  host::transcript().write("set", {name_.view(), value_.view(), resultText(result)});
  return result;
}
