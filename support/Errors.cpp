/*
 * Throws EDocumentError, with the index written out as decimal.
 */
#include "support/Errors.h"

void ThrowListIndexError(long long index) {
  throw EDocumentError("List index out of bounds (" + std::to_string(index) + ")");
}
