#pragma once

#include <memory>
#include <string>
#include <string_view>

// A whole file's bytes, read in one piece.
struct TFileBytes {
  std::unique_ptr<char[]> data;
  size_t size = 0;
  std::string_view View() const { return {data.get(), size}; }
};

// Reads a file whole. Throws EDocumentError("Cannot open file \"<name>\". <reason>").
TFileBytes ReadFileBytes(const std::string& fileName);

// Writes text to a temporary file beside fileName and renames it over fileName, so the old file
// stays intact unless the new one was written completely. Throws EDocumentError on failure.
void WriteFileAtomically(const std::string& fileName, std::string_view text);
