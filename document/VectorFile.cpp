/*
 * Keeps the table of registered file formats and picks one for a file name. The table is a static
 * list built on first use, holding only the "smd" entry, whose factory creates a TGLSMDVectorFile.
 * A name's extension is matched against that list without regard to case.
 */
#include "document/VectorFile.h"

#include "document/GLFileSMD_My.h"
#include "support/Errors.h"
#include "support/StrMan.h"

const std::vector<TVectorFileFormat>& VectorFileFormats() {
  static const std::vector<TVectorFileFormat> formats{
      {"smd", "Half-Life SMD files", [](TGLActor& owner, const std::string& name) {
         return std::unique_ptr<TVectorFile>(std::make_unique<TGLSMDVectorFile>(owner, name));
       }}};
  return formats;
}

const TVectorFileFormat* FindVectorFileFormat(std::string_view extension) {
  for (const TVectorFileFormat& format : VectorFileFormats())
    if (SameTextIgnoringCase(format.Extension, extension)) return &format;
  return nullptr;
}

const TVectorFileFormat& VectorFileFormatFor(const std::string& fileName) {
  // Only a dot after the last slash or backslash starts an extension, so "dir.v2/model" has none
  // and throws below.
  const size_t slash = fileName.find_last_of("/\\");
  const size_t dot = fileName.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string extension = hasExtension ? fileName.substr(dot + 1) : std::string();
  if (const TVectorFileFormat* format = FindVectorFileFormat(extension)) return *format;
  throw EDocumentError("Unknown file format: \"" + fileName + "\"");
}
