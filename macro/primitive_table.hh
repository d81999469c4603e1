// The table of editor primitives by key code: which primitive a reported
// code stands for, or "NOVALUE" for a key whose function cannot be recorded
// as a primitive. Codes absent from it are typed characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

#include "host/istring.hh"

struct PrimitiveEntry {
  std::int32_t code;
  IString name;
};

class PrimitiveTable {
public:
  // Raises IException when a row cannot be stored.
  void add(const PrimitiveEntry& entry);
  // Adds a row for each key of kKeyPrimitives (host/key_codes.hh), in its
  // order; a key without a primitive gets kNoValue. Raises IException at the first row that cannot be stored,
  // and keeps the rows added before it.
  void addKeyPrimitives();
  // The entry's name, or null when no entry has that code.
  const IString* find(std::int32_t code) const;
  // A copy of the entry's name, or an empty text when no entry has that code.
  IString nameOf(std::int32_t code) const;
  std::size_t numberOfElements() const { return entries_.size(); }
  bool isEmpty() const { return entries_.empty(); }
  // None for an empty table (a recorder without a controller has one).
  std::optional<std::int32_t> lowestCode() const;
  std::optional<std::int32_t> highestCode() const;

private:
  std::map<std::int32_t, IString> entries_;
};

// The name of a key whose function cannot be recorded as a primitive.
inline constexpr char kNoValue[] = "NOVALUE";
