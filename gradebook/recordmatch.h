#pragma once

#include "store/books.h"

// What gradebook needs of the store beyond its books, until store/books.h
// takes it over: it reads a handle, which only the store should.
namespace gradebook {

// Whether `record` is, byte for byte, the record the sheet was read as.
bool holdsRecord(const store::Sheet &sheet, const store::NewRecord &record);

} // namespace gradebook
