// The host editor's command interface as the recorder module sees it. The
// functions forward to the editor that registered itself with attachEditor
// (one per process); every call is written to the transcript and may be
// answered by a fault rule instead (instrumentation.hh).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/event.hh"
#include "host/istring.hh"

using InstanceHandle = std::uint32_t;

// Size of the value buffer that callers give to EditQueryParameter.
inline constexpr std::size_t kValueBufferSize = 2500;

// Runs one editor command line in the current document.
int TarqCommand(const IString& commandLine);
// Runs one editor command with its parameter text.
int TarqCall(const IString& command, const IString& parameter);
// Replaces the text of the current line.
int TarqSetText(const IString& text);
// The client window of an editor instance (0 when there is none).
WindowHandle EditQueryClient(InstanceHandle instance);
// Copies the parameter's value (truncated to the buffer) into `buffer`, which
// holds kValueBufferSize bytes, and gives its address; an unknown parameter
// reads as the empty text.
const char* EditQueryParameter(InstanceHandle instance, int reserved, const char* name, char* buffer);

// Reads an editor parameter for the current document and can set it back.
class TARQValue {
public:
  TARQValue() = default;
  const IString& query(const IString& name);
  // Sets the parameter last queried back to the value read (or assigned).
  int set();
  TARQValue& operator=(const IString& value) {
    value_ = value;
    return *this;
  }
  TARQValue& operator=(const char* value) { return *this = IString(value); }
  const IString& value() const { return value_; }
  const IString& name() const { return name_; }
  operator const IString&() const { return value_; }  // NOLINT

private:
  IString name_;
  IString value_;
};

namespace host {

// What an editor provides to the interface above. `instance` 0 means the
// instance whose call or event is being handled.
class EditorServices {
public:
  virtual ~EditorServices() = default;
  virtual int command(std::string_view commandLine) = 0;
  virtual int call(std::string_view command, std::string_view parameter) = 0;
  virtual int setText(std::string_view text) = 0;
  virtual WindowHandle clientWindow(InstanceHandle instance) = 0;
  virtual std::optional<std::string> parameter(InstanceHandle instance, std::string_view name) = 0;
  virtual int setParameter(std::string_view name, std::string_view value) = 0;
};

// The editor registers itself once; detaching only succeeds for the
// registered one. Without an editor every command answers -1.
void attachEditor(EditorServices* editor);
void detachEditor(EditorServices* editor);
EditorServices* attachedEditor();

}  // namespace host
