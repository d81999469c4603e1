#include "document/macro_controller.hh"

#include <cstdlib>
#include <string>

#include "host/instrumentation.hh"
#include "host/macro_files.hh"
#include "host/message_ids.hh"
#include "host/path_search.hh"
#include "host/result_codes.hh"

namespace {

// The found name ends in a separator and "profile.tq".
constexpr std::size_t kProfileSuffixLength = 1 + std::char_traits<char>::length(kProfileName);

const IString kRecordRule = IString(std::string(1, kDirectorySeparator) + "record");

}  // namespace

TARQMacroController::TARQMacroController(IDynamicLinkLibrary* library, IString homeDocnum, std::int32_t propagate)
    : errorHandler(library, propagate),
      headerText(messageText(library, message::macroHeaderLine)),
      fileName(messageText(library, message::defaultMacroName)),
      homeDocnum(std::move(homeDocnum)),
      rc(0),
      isOpen(0) {
  if (host::faults().active()) host::raiseAtPoint("construct TARQMacroController");
  lookUpDefaultDirectory();
  fileName = defaultName();
}

TARQMacroController::TARQMacroController(IDynamicLinkLibrary* library, const IString& fileName, IString homeDocnum,
                                         std::int32_t propagate)
    : errorHandler(library, propagate),
      headerText(messageText(library, message::macroHeaderLine)),
      fileName(fileName),
      homeDocnum(std::move(homeDocnum)),
      rc(0),
      isOpen(0) {
  lookUpDefaultDirectory();
}

TARQMacroController::TARQMacroController(IDynamicLinkLibrary* library, const IString& fileName,
                                         const IString& headerText, IString homeDocnum, std::int32_t propagate)
    : errorHandler(library, propagate),
      headerText(headerText),
      fileName(fileName),
      homeDocnum(std::move(homeDocnum)),
      rc(0),
      isOpen(0) {
  lookUpDefaultDirectory();
}

TARQMacroController::TARQMacroController(IString homeDocnum, std::int32_t propagate)
    : errorHandler(propagate), homeDocnum(std::move(homeDocnum)), rc(0), isOpen(0) {}

TARQMacroController::~TARQMacroController() { closeIt(); }

void TARQMacroController::lookUpDefaultDirectory() {
  TARQValue searchVariable;
  searchVariable.query("TQPATH");
  char found[kValueBufferSize] = {};
  std::uint32_t result = DosSearchPath(search_flags::environment | search_flags::ignoreNetErrors,
                                       searchVariable.value().c_str(), kProfileName, found, sizeof found);
  if (result != search_result::found) return;
  profileFound_ = true;
  IString fullName(found);
  if (fullName.length() >= kProfileSuffixLength)
    defaultDirectory = fullName.leftChars(fullName.length() - kProfileSuffixLength);
}

// Without a profile there is no macro folder, and the default name (which
// begins with a separator, to follow the folder) would name a file at the
// root of the file system, where a user cannot write: it is then taken
// relative to the editor's current folder.
IString TARQMacroController::defaultName() const {
  IString name = messageText(errorHandler.library, message::defaultMacroName);
  if (profileFound_) return defaultDirectory + name;
  std::size_t separators = name.view().find_first_not_of(kDirectorySeparator);
  return separators == std::string_view::npos ? IString() : IString(name.view().substr(separators));
}

// A name without a separator of its own goes into the default directory,
// with one separator between them.
IString TARQMacroController::inDefaultDirectory(const IString& name) const {
  if (defaultDirectory.empty()) return name;
  return defaultDirectory + kDirectorySeparator + name;
}

std::int32_t TARQMacroController::returnHomeAndReport(std::uint32_t msgId) {
  TarqCall("GODOC", "DOCNUM " + homeDocnum);
  return errorHandler.returnCode(rc, msgId);
}

// A macro document that is gone keeps its file name (renamed or extended
// by the name rules, which do not apply to it again): the next start opens
// that file.
void TARQMacroController::forgetDocument() {
  macroDocnum = "0";
  isOpen = 0;
}

std::int32_t TARQMacroController::goFile(std::int32_t activate) {
  rc = 0;
  if (isOpen == 0) return errorHandler.returnCode(0);
  rc = TarqCommand(goLine(activate != 0));
  if (rc < 0) {
    forgetDocument();
    return returnHomeAndReport(message::cannotMakeCurrent);
  }
  if (rc == result::gone) {
    forgetDocument();
    return returnHomeAndReport(message::documentClosed);
  }
  return errorHandler.returnCode(rc);
}

const IString& TARQMacroController::goLine(bool activate) {
  if (goLine_[0].empty() || goDocnum_ != macroDocnum.value()) {
    goDocnum_ = macroDocnum.value();
    goLine_[0] = "GODOC NOACT DOCNUM " + goDocnum_;
    goLine_[1] = "GODOC DOCNUM " + goDocnum_;
  }
  return goLine_[activate ? 1 : 0];
}

std::int32_t TARQMacroController::openIt() {
  rc = 0;
  TARQValue windowShow;
  windowShow.query("WINDOWSHOW");
  TarqCommand("SET WINDOWSHOW USER");

  // A failed open leaves the name as it was, so that a retry does not
  // extend it a second time.
  const IString givenName = fileName;
  // The rules apply to a name as given, not to the name a document was
  // opened under: a document whose QUIT was refused is still open under it,
  // and the next start reopens that document rather than a file of a name
  // extended twice.
  if (!ruleApplied_) {
    if (fileName.includes(kRecordRule.view()))
      fileName += homeDocnum + ".tq";
    else if (fileName == "record")
      fileName = inDefaultDirectory("record" + homeDocnum + ".tq");
  }

  rc = TarqCall("tq", fileName + " /asis");
  if (rc < 0) {
    fileName = givenName;
    ruleApplied_ = false;
    std::int32_t reported = returnHomeAndReport(message::cannotOpen);
    windowShow.set();
    return reported;
  }

  ruleApplied_ = true;
  TarqCommand("TOP");
  TARQValue content;
  if (content.query("CONTENT") == headerText) {
    TarqCommand("BOTTOM");
  } else {
    TarqCommand("SPLITJOIN");
    TarqSetText(headerText);
  }
  macroDocnum.query("DOCNUM");
  isOpen = 1;
  setReadonly(1);
  windowShow.set();
  return errorHandler.returnCode(rc);
}

std::int32_t TARQMacroController::closeIt() {
  rc = goFile(1);
  // The editor refuses to QUIT a document with unsaved changes and says so
  // in the message line; the refusal changes nothing and shows nothing
  // here, so it is not asked for.
  if (isOpen == 1) {
    TARQValue changed;
    rc = changed.query("CHANGED") == "ON" ? result::unsaved : TarqCommand("QUIT");
    if (rc == result::ok) {
      forgetDocument();
      fileName = defaultName();
      ruleApplied_ = false;
    }
  }
  return errorHandler.returnCode(rc);
}

std::int32_t TARQMacroController::closeKeepingName() {
  const IString name = fileName;
  const bool applied = ruleApplied_;
  closeIt();
  fileName = name;
  ruleApplied_ = applied;
  return errorHandler.returnCode(rc);
}

void TARQMacroController::useName(const IString& name) {
  fileName = name.indexOf(kDirectorySeparator) == 0 ? inDefaultDirectory(name) : name;
  ruleApplied_ = true;
}

std::int32_t TARQMacroController::setReadonly(std::int32_t readonly) {
  rc = goFile(0);
  if (isOpen == 0) return errorHandler.returnCode(rc);
  TarqCommand(readonly ? "SET READONLY ON" : "SET READONLY OFF");
  TARQValue ring;
  if (ring.query("RING") == "OFF") TarqCommand(readonly ? "SET WINDOW MIN" : "SET WINDOW VISIBLE");
  return errorHandler.returnCode(rc);
}

std::int32_t TARQMacroController::writeIt(const IString& command, const IString& text) {
  // Built once: "SET READONLY OFF" is too long to be kept without an allocation.
  static const IString readonlyOff("SET READONLY OFF");
  static const IString readonlyOn("SET READONLY ON");
  // Every write appends: the cursor is the document's, and anyone (the user,
  // another instance) may have moved it since the last write.
  static const IString toTheEnd("MULT ;BOTTOM ;PRIMITIVE ENDLINE");
  rc = goFile(0);
  if (isOpen == 0) return errorHandler.returnCode(rc);
  TarqCommand(readonlyOff);
  TarqCommand(toTheEnd);
  rc = TarqCall(command, text);
  TarqCommand(readonlyOn);
  if (rc != result::ok) return returnHomeAndReport(message::writeFailed);
  return errorHandler.returnCode(0);
}

std::int32_t TARQMacroController::eraseIt() {
  rc = goFile(0);
  if (isOpen == 0) return errorHandler.returnCode(rc);
  // The editor refuses edits to a read-only document: lift the setting
  // around the erase and put back the one the document had.
  TARQValue readonly;
  bool wasReadonly = readonly.query("READONLY") == "ON";
  if (wasReadonly) TarqCommand("SET READONLY OFF");
  // A block the user marked would only be extended by the marks below and
  // keep the lines before it.
  TarqCommand("BLOCK UNMARK");
  TarqCommand("TOP");
  TarqCommand("BLOCK MARK ELEMENT");
  TarqCommand("BOTTOM");
  TarqCommand("BLOCK MARK ELEMENT");
  TarqCommand("BLOCK DELETE");
  TarqCall("INSERT", headerText);
  if (wasReadonly) TarqCommand("SET READONLY ON");
  return errorHandler.returnCode(rc);
}

std::int32_t TARQMacroController::renameIt(IString newName) {
  rc = goFile(0);
  if (newName.indexOf(kDirectorySeparator) == 0) newName = inDefaultDirectory(newName);
  if (isOpen == 0) {
    fileName = newName;
    ruleApplied_ = false;
    rc = openIt();
    return errorHandler.returnCode(rc);
  }
  rc = TarqCommand("SET NAME " + newName);
  if (rc == result::gone) return returnHomeAndReport(message::nameRefused);
  if (rc < 0) return returnHomeAndReport(message::renameFailed);
  fileName = newName;  // the name the open document now has
  ruleApplied_ = true;
  return errorHandler.returnCode(rc);
}

IString TARQMacroController::shortName(const IString& name) const {
  std::string_view full = name.view();
  std::size_t separator = full.find_last_of(kDirectorySeparator);
  if (separator == std::string_view::npos || defaultDirectory.empty()) return name;
  IString bare(std::string(full.substr(separator + 1)));
  return !bare.empty() && inDefaultDirectory(bare) == name ? bare : name;
}

IString TARQMacroController::getName() {
  goFile(0);
  if (isOpen == 1) {
    TARQValue name;
    return name.query("NAME");
  }
  return fileName;
}

std::int32_t TARQMacroController::olderLines() {
  goFile(0);
  if (isOpen == 0) return 0;
  TARQValue lines;
  std::int32_t count = std::atoi(lines.query("LINES").c_str());
  return count > 1 ? count - 1 : 0;
}

IString TARQMacroController::keepUnderFreeName() {
  constexpr int kTries = 99;
  IString name = getName();
  if (isOpen == 0) return IString();
  std::string_view base = name.view();
  if (base.ends_with(".tq")) base.remove_suffix(3);
  for (int n = 1; n <= kTries; ++n) {
    IString candidate = IString(std::string(base)) + "-" + IString(n) + ".tq";
    TARQValue exists;
    if (exists.query("EXISTS." + candidate) != "OFF") continue;
    goFile(0);
    rc = TarqCommand("SET NAME " + candidate);
    if (rc == result::gone) continue;  // another document has it
    if (rc != result::ok) break;
    rc = TarqCommand("SAVE");
    if (rc == result::ok) return candidate;
    TarqCommand("SET NAME " + name);
    break;
  }
  returnHomeAndReport(message::renameFailed);
  return IString();
}

void TARQMacroController::sayAbout(std::uint32_t msgId, const IString& name) {
  TarqCall("GODOC", "DOCNUM " + homeDocnum);
  TarqCall("MSG", messageText(errorHandler.library, msgId) + name);
}

bool TARQMacroController::stillOpen() {
  if (isOpen == 0) return false;
  TARQValue open;
  if (open.query("DOCOPEN." + macroDocnum.value()) != "OFF") return true;
  forgetDocument();
  return false;
}

std::vector<IString> TARQMacroController::recordedLines() {
  std::vector<IString> lines;
  const std::int32_t count = olderLines();
  if (count == 0) return lines;
  lines.reserve(static_cast<std::size_t>(count));
  TARQValue content;
  for (std::int32_t line = 2; line <= count + 1; ++line) {
    TarqCommand("GOTO " + IString(line));
    lines.push_back(content.query("CONTENT"));
  }
  TarqCommand("BOTTOM");
  return lines;
}

std::int32_t TARQMacroController::replaceLines(const std::vector<IString>& lines) {
  if (isOpen == 0) openIt();
  if (isOpen == 0) return errorHandler.returnCode(rc);
  eraseIt();
  rc = goFile(0);
  if (isOpen == 0) return errorHandler.returnCode(rc);
  TARQValue readonly;
  const bool wasReadonly = readonly.query("READONLY") == "ON";
  if (wasReadonly) TarqCommand("SET READONLY OFF");
  TarqCommand("BOTTOM");
  for (const IString& line : lines) {
    rc = TarqCall("INSERT", line);
    if (rc != result::ok) break;
  }
  if (wasReadonly) TarqCommand("SET READONLY ON");
  if (rc != result::ok) return returnHomeAndReport(message::writeFailed);
  return errorHandler.returnCode(rc);
}

IString TARQMacroController::saveAsNewMacro(const IString& name, const std::vector<IString>& lines) {
  rc = 0;
  const IString full = name.indexOf(kDirectorySeparator) == 0 ? inDefaultDirectory(name) : name;
  TARQValue exists;
  TARQValue documents;
  documents.query("DOCLIST");
  if (exists.query("EXISTS." + full) != "OFF") {
    rc = result::gone;
    sayAbout(message::macroNameTaken, full);
    return IString();
  }
  rc = TarqCall("tq", full + " /asis");
  TARQValue opened;
  opened.query("DOCNUM");
  // A document of that name open already (unsaved) is someone's work, not ours to write into.
  bool wasOpen = false;
  for (IString list = documents.value(); !list.isWhiteSpace(); list = list.removeFirstWord())
    wasOpen = wasOpen || list.firstWord() == opened.value();
  if (rc < 0) {
    sayAbout(message::macroNotWritten, full);
    return IString();
  }
  if (wasOpen) {
    rc = result::gone;
    sayAbout(message::macroNameTaken, full);
    return IString();
  }
  TarqCommand("TOP");
  TarqSetText(headerText);
  for (const IString& line : lines)
    if (rc = TarqCall("INSERT", line); rc != result::ok) break;
  if (rc == result::ok) rc = TarqCommand("SAVE");
  // Written or not, the lines stay in the recorder; the document was only the way to the file.
  TarqCommand("QQUIT");
  if (rc != result::ok) {
    sayAbout(message::macroNotWritten, full);
    return IString();
  }
  TarqCall("GODOC", "DOCNUM " + homeDocnum);
  return full;
}
