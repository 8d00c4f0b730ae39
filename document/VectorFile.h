#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TGLActor;
class TTextBuffer;

enum TDataFileCapability : unsigned { dfcRead = 1u, dfcWrite = 2u };

// A file format that reads into and writes from an actor. The resource name is the file name
// exactly as the caller passed it.
class TVectorFile {
 public:
  TVectorFile(TGLActor& owner, std::string resourceName)
      : owner_(owner), resourceName_(std::move(resourceName)) {}
  virtual ~TVectorFile() = default;

  // dfcRead and/or dfcWrite.
  virtual unsigned Capabilities() const = 0;
  // Reads the file's bytes into the owner. Throws EDocumentError on bad input.
  virtual void LoadFromBuffer(std::string_view bytes) = 0;
  // Appends the owner's document, as the file's text, to out.
  virtual void SaveToBuffer(TTextBuffer& out) = 0;

  TGLActor& Owner() const { return owner_; }
  const std::string& ResourceName() const { return resourceName_; }

 private:
  TGLActor& owner_;
  std::string resourceName_;
};

// One registered format: a lower-case extension without the dot, a description and a factory.
struct TVectorFileFormat {
  std::string Extension;
  std::string Description;
  std::function<std::unique_ptr<TVectorFile>(TGLActor&, const std::string&)> Create;
};

// Every registered format ("smd", "Half-Life SMD files" among them).
const std::vector<TVectorFileFormat>& VectorFileFormats();
// The format for an extension compared without regard to case, or nullptr.
const TVectorFileFormat* FindVectorFileFormat(std::string_view extension);
// The format for a file name's extension. Throws EDocumentError when none is registered.
const TVectorFileFormat& VectorFileFormatFor(const std::string& fileName);
