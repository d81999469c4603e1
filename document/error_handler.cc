/*
 * Shows an error code and its message text through the editor's MSG command, then answers with the
 * code or with 0, as the constructor's propagate value decides.
 */
#include "document/error_handler.hh"

#include "host/editor_interface.hh"
#include "host/message_ids.hh"

TARQErrorHandler::TARQErrorHandler(IDynamicLinkLibrary* library, std::int32_t propagate)
    : IException("", 0, 0), propagate(propagate), library(library) {
  if (!library) return;
  // The prefix is read from the module, so loading has to come first.
  if (!library->isModuleLoaded()) library->loadModule();
  messagePrefix = library->messageText(message::prefix);
}

TARQErrorHandler::TARQErrorHandler(std::int32_t propagate)
    : IException("", 0, 0), propagate(propagate), library(nullptr) {}

TARQErrorHandler::~TARQErrorHandler() { library = nullptr; }

std::int32_t TARQErrorHandler::returnCode(std::int32_t rc) const { return propagate ? rc : 0; }

std::int32_t TARQErrorHandler::returnCode(std::int32_t rc, std::uint32_t msgId) const {
  IString message = "(" + messagePrefix + IString(rc) + ") ";
  // Without a library there is no text to add: the code alone is shown.
  if (library) message += library->messageText(msgId);
  // Sent even when propagate is 0: code 8 is then still shown, though the caller gets 0.
  TarqCall("MSG", message);
  return returnCode(rc);
}
