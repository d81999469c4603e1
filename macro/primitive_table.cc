/*
 * Maps key codes to primitive names in an ordered map: addKeyPrimitives fills it, and nameOf and
 * find answer from it without changing it.
 */
#include "macro/primitive_table.hh"

#include <new>

#include "host/iexception.hh"
#include "host/instrumentation.hh"
#include "host/key_codes.hh"

void PrimitiveTable::add(const PrimitiveEntry& entry) {
  if (host::faults().active()) host::raiseAtPoint("primitive-add");
  try {
    // A code that is already present keeps its first name, because emplace leaves an existing
    // entry alone.
    entries_.emplace(entry.code, entry.name);
  } catch (const std::bad_alloc&) {
    // Rethrown as the host's exception type, so that callers catching IException, such as
    // initPrim, also handle a full heap.
    throw IOutOfMemory("primitive table: out of storage");
  }
}

const IString* PrimitiveTable::find(std::int32_t code) const {
  auto it = entries_.find(code);
  return it == entries_.end() ? nullptr : &it->second;
}

std::optional<std::int32_t> PrimitiveTable::lowestCode() const {
  if (entries_.empty()) return std::nullopt;
  return entries_.begin()->first;
}

std::optional<std::int32_t> PrimitiveTable::highestCode() const {
  if (entries_.empty()) return std::nullopt;
  return entries_.rbegin()->first;
}

void PrimitiveTable::addKeyPrimitives() {
  for (const KeyPrimitive& key : kKeyPrimitives)
    add(PrimitiveEntry{key.code, key.primitive.empty() ? IString(kNoValue) : IString(key.primitive)});
}

IString PrimitiveTable::nameOf(std::int32_t code) const {
  const IString* name = find(code);
  return name ? *name : IString();
}
