/*
 * Reads a model on a thread of its own into the Strict and Tolerant actors, each wired to its own
 * material library and to the shared Cancel flag and Progress counter. The constructor only builds
 * the thread; Start runs it, and Result, read after it finishes, returns the reading or rethrows
 * what the read threw.
 */
#include "view/ui/ModelRead.h"

#include <QThread>

#include "support/Errors.h"
#include "widgets/Dialogs.h"

ModelRead::ModelRead(ModelSource source, const QStringList& userTextureFolders)
    : Source(std::move(source)), userFolders_(LocalPaths(userTextureFolders)) {
  for (auto [actor, materials] : {std::pair{&Strict, &StrictMaterials},
                                  std::pair{&Tolerant, &TolerantMaterials}}) {
    actor->MaterialLibrary = materials;
    actor->Reading.Cancel = &Cancel;
    actor->Reading.Progress = &Progress;
  }
  thread_.reset(QThread::create([this] {
    try {
      reading_ = ReadForOpening(Strict, Tolerant, Source, userFolders_);
    } catch (...) {
      failure_ = std::current_exception();
    }
  }));
}

ModelRead::~ModelRead() {
  Cancel = true;
  thread_->wait();
}

void ModelRead::Start() { thread_->start(); }

const ModelReading& ModelRead::Result() const {
  if (failure_) std::rethrow_exception(failure_);
  return reading_;
}

std::unique_ptr<ModelRead> StartEarlyRead(const QString& path, const QStringList& textureFolders) {
  try {
    auto read = std::make_unique<ModelRead>(ResolveShownModel(LocalPath(path)), textureFolders);
    read->Start();
    return read;
  } catch (const EDocumentError&) {
    return nullptr;
  }
}
