#pragma once

#include <cstddef>

// Keeps a read-only file mapping from killing the process when another program cuts the file
// short while it is mapped: touching the cut pages would raise SIGBUS. A guarded mapping's pages
// from the first cut one to its end are replaced by zero pages instead, and the guard remembers
// the cut so the reader can report it. Faults outside guarded mappings behave as they would
// without the guard.

// Starts guarding the mapping [begin, begin + length). Returns a slot for the calls below, or -1
// when no slot is free (the caller then reads the file instead of mapping it).
int GuardMapping(const void* begin, std::size_t length);

// True when a page of the slot's mapping was found cut and now reads as zeros.
bool MappingWasCut(int slot);

// Stops guarding; call before unmapping. slot -1 is ignored.
void ReleaseMappingGuard(int slot);
