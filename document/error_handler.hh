// TARQErrorHandler: the return-code policy shared by the recorder and the
// macro controller, and the display of numbered failure messages
// "(" prefix code ") " text in the editor's message line.
#pragma once

#include <cstdint>

#include "host/iexception.hh"
#include "host/istring.hh"
#include "host/resource_library.hh"

class TARQErrorHandler : public IException {
public:
  TARQErrorHandler(IDynamicLinkLibrary* library, std::int32_t propagate);
  explicit TARQErrorHandler(std::int32_t propagate);
  ~TARQErrorHandler() override;

  // rc when propagate is nonzero, else 0.
  std::int32_t returnCode(std::int32_t rc) const;
  // Shows the formatted message in the current document, then returnCode(rc).
  std::int32_t returnCode(std::int32_t rc, std::uint32_t msgId) const;

  std::int32_t propagate;
  IDynamicLinkLibrary* library;
  IString messagePrefix;
};
