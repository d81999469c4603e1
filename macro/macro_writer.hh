// The macro writer: turns one record notice into macro-language text in the
// macro document, through editor commands that the macro controller runs.
// It works on the recorder's state (the last write's result, whether the
// document's last line is complete, the length of the open character line),
// which the recorder owns because its operations read and reset it too; the
// recorder's writeValue makes a writer over that state for each notice.
#pragma once

#include <cstddef>

#include "document/macro_controller.hh"
#include "host/istring.hh"
#include "host/resource_library.hh"
#include "macro/primitive_table.hh"

class MacroWriter {
public:
  // Without a controller there is no macro document: nothing is sent.
  MacroWriter(TARQMacroController* controller, const PrimitiveTable& primitives, IDynamicLinkLibrary* library, int& rc,
              int& lineClosed, std::size_t& openLineLength)
      : controller_(controller),
        primitives_(primitives),
        library_(library),
        rc_(rc),
        lineClosed_(lineClosed),
        openLineLength_(openLineLength) {}

  // Writes the text for the notice at address `notice` (halt 0), or closes
  // the open character line (halt 1); gives the last write's result.
  int writeValue(unsigned long notice, int halt);

private:
  void writeLine(const IString& line);
  void writeAction(const IString& action);
  void startCharacterLine(const IString& lineStart);
  void typeCharacter(const IString& operand);
  void send(const IString& command, const IString& text);
  void writeTypedCharacter(const IString& operand, const IString& lineText);

  TARQMacroController* controller_;
  const PrimitiveTable& primitives_;
  IDynamicLinkLibrary* library_;
  int& rc_;
  int& lineClosed_;
  std::size_t& openLineLength_;
};
