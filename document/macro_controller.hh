// TARQMacroController: keeps the macro file open in the editor as the macro
// document and makes every change to it through editor commands: open with
// the header line, write, erase, rename, read-only switch and close. It
// never saves the file; failures are shown in the home document.
#pragma once

#include <cstdint>
#include <vector>

#include "document/error_handler.hh"
#include "host/editor_interface.hh"
#include "host/istring.hh"
#include "host/resource_library.hh"

class TARQMacroController {
public:
  TARQMacroController(IDynamicLinkLibrary* library, IString homeDocnum, std::int32_t propagate);
  TARQMacroController(IDynamicLinkLibrary* library, const IString& fileName, IString homeDocnum,
                      std::int32_t propagate);
  TARQMacroController(IDynamicLinkLibrary* library, const IString& fileName, const IString& headerText,
                      IString homeDocnum, std::int32_t propagate);
  TARQMacroController(IString homeDocnum, std::int32_t propagate);
  ~TARQMacroController();
  TARQMacroController(const TARQMacroController&) = delete;
  TARQMacroController& operator=(const TARQMacroController&) = delete;

  std::int32_t openIt();
  std::int32_t closeIt();
  // closeIt, the file name kept as it was: for a document opened only to
  // look, whose next open is to find the same file.
  std::int32_t closeKeepingName();
  // The next open is of this file, as named (a bare name: in the default
  // directory), not of the default macro file.
  void useName(const IString& name);
  std::int32_t goFile(std::int32_t activate);
  std::int32_t setReadonly(std::int32_t readonly);
  // Runs the command at the end of the macro document, wherever its cursor was left.
  std::int32_t writeIt(const IString& command, const IString& text);
  std::int32_t eraseIt();
  std::int32_t renameIt(IString newName);
  IString getName();
  // The lines the macro document holds after its header line (0 when closed).
  std::int32_t olderLines();
  // Saves the macro document under the first name NAME-1.tq, NAME-2.tq, ...
  // that no file and no other document has; that name, or empty when it
  // could not (the document keeps its name then).
  IString keepUnderFreeName();
  // Whether the macro document is still open in the editor, asked without a
  // message; one the user closed is forgotten (its file name kept).
  bool stillOpen();
  // The recorded lines (all but the header line) as the document holds
  // them now, hand edits included; none when it is closed.
  std::vector<IString> recordedLines();
  // The document holds the header line and these lines, and nothing else;
  // it is opened first when it was closed.
  std::int32_t replaceLines(const std::vector<IString>& lines);
  // Writes the header line and these lines as a new macro file NAME (".tq"
  // added, a bare name into the default directory), never over a file or a
  // document that has the name already: the full name, or empty (with a
  // message) when it was not written. The home document is current again.
  IString saveAsNewMacro(const IString& name, const std::vector<IString>& lines);
  // The name as the rename prompt offers it: without the default directory
  // when the file is in it, as renameIt puts a bare name back there.
  IString shortName(const IString& name) const;
  // A name without a separator of its own, in the default directory.
  IString inDefaultDirectory(const IString& name) const;

  TARQErrorHandler errorHandler;
  TARQValue macroDocnum;
  IString headerText;
  IString defaultDirectory;
  IString fileName;
  IString homeDocnum;
  std::int32_t rc;
  std::int32_t isOpen;

private:
  // fileName is the name a document was opened (or renamed) under, to which
  // the name rules do not apply again.
  bool ruleApplied_ = false;
  // "profile.tq" was found along the search path (defaultDirectory may
  // still be empty: the profile is at the root).
  bool profileFound_ = false;
  // The GODOC lines for macroDocnum, built again only when it changes: every
  // recorded key goes to the macro document, and building the line each time
  // was an allocation per key.
  IString goDocnum_;
  IString goLine_[2];

  void lookUpDefaultDirectory();
  IString defaultName() const;
  std::int32_t returnHomeAndReport(std::uint32_t msgId);
  // A plain message about a file, in the home document.
  void sayAbout(std::uint32_t msgId, const IString& name);
  void forgetDocument();
  const IString& goLine(bool activate);
};
