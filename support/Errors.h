#pragma once

#include <stdexcept>
#include <string>

// A failure the user caused (a bad file, a file that cannot be opened or written); what() is
// the exact text shown to the user.
class EDocumentError : public std::runtime_error {
 public:
  explicit EDocumentError(const std::string& message) : std::runtime_error(message) {}
};

// "List index out of bounds (%d)": raised when a file ends before a block's closing line or a
// line has fewer fields than are read from it.
[[noreturn]] void ThrowListIndexError(long long index);

// Thrown by a read that was asked to stop (TReadSettings::Cancel); the document keeps what was
// read before, like any failed read.
class EReadCancelled : public EDocumentError {
 public:
  EReadCancelled() : EDocumentError("The file was not read: cancelled.") {}
};
