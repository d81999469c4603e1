#include "macro/primitive_table.hh"

#include <new>

#include "host/iexception.hh"
#include "host/instrumentation.hh"
#include "recorder/key_handler.hh"

const PrimitiveRow kPrimitiveRows[33] = {
    {304, "rubout"},       {305, "nexttab"},     {306, "previoustab"}, {307, "newline"},
    {308, "togglecommand"}, {309, "newline"},    {310, "NOVALUE"},     {311, "NOVALUE"},
    {312, "endline"},      {313, "beginline"},   {314, "cursorleft"},  {315, "cursorup"},
    {316, "cursorright"},  {317, "cursordown"},  {318, "toggleinsert"}, {319, "deletechar"},
    {320, "NOVALUE"},      {321, "NOVALUE"},     {322, "NOVALUE"},     {323, "setcursor"},
    {324, "NOVALUE"},      {325, "NOVALUE"},     {326, "NOVALUE"},     {327, "NOVALUE"},
    {328, "NOVALUE"},      {329, "NOVALUE"},     {330, "NOVALUE"},     {331, "NOVALUE"},
    {376, "togglecommand"}, {465, "toggleprefix"}, {618, "beginelement"}, {620, "endelement"},
    {623, "truncate"},
};

void PrimitiveTable::add(const PrimitiveEntry& entry) {
  if (host::faults().active()) host::raiseAtPoint("primitive-add");
  try {
    entries_.emplace(entry.code, entry.name);
  } catch (const std::bad_alloc&) {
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

int TARQKeyHandler::initPrim() {
  try {
    for (const PrimitiveRow& row : kPrimitiveRows) primTable.add(PrimitiveEntry{row.code, row.name});
  } catch (const IException&) {
    return 0;
  }
  return 1;
}

IString TARQKeyHandler::getPrim(int code) const {
  const IString* name = primTable.find(code);
  return name ? *name : IString();
}
