#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <exception>
#include <memory>

#include "document/Actor.h"
#include "images/ImageMaterialLibrary.h"
#include "sources/ModelOpening.h"

class QThread;

// Reading a model for opening, on a thread of its own, into fresh documents with their own
// materials: it can start before the window exists, so a model named on the command line reads
// while the window and OpenGL start.
class ModelRead {
 public:
  ModelRead(ModelSource source, const QStringList& userTextureFolders);
  ~ModelRead();  // asks the read to stop and waits for it
  ModelRead(const ModelRead&) = delete;
  ModelRead& operator=(const ModelRead&) = delete;

  void Start();
  QThread* Thread() const { return thread_.get(); }
  // Once the thread has finished: passes on what the read threw (EReadCancelled among it).
  const ModelReading& Result() const;

  const ModelSource Source;
  std::atomic<bool> Cancel = false;
  std::atomic<int> Progress = 0;
  TGLActor Strict, Tolerant;
  ImageMaterialLibrary StrictMaterials, TolerantMaterials;

 private:
  std::vector<std::string> userFolders_;
  ModelReading reading_;
  std::exception_ptr failure_;
  std::unique_ptr<QThread> thread_;
};

// For a model named on the command line: the read started at once (a script's model with every
// body part, as File > Open reads it), or none when the path cannot be resolved (opening it in
// the window then reports why).
std::unique_ptr<ModelRead> StartEarlyRead(const QString& path, const QStringList& textureFolders);
