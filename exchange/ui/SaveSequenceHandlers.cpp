// "Save sequence" and "Save sequence as": an animation of the document written back into the file
// it was read from, found from the frame list's current frame or the preview list's line.
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <filesystem>

#include "app/Unit1.h"
#include "exchange/SaveSequence.h"
#include "sources/SequenceList.h"
#include "sources/SequenceRuns.h"
#include "support/Errors.h"

namespace {

namespace fs = std::filesystem;

// The frames of one animation of the document and the file they go back to.
struct SequenceToSave {
  int First = 0, Last = 0;
  SequenceSource Source;
};

}  // namespace

void TForm1::RememberSequenceFile(const std::string& path, bool byName) {
  Window.SequenceFiles[BareLowerName(path)] = {fs::absolute(path).string(), byName};
}

namespace {

// The animation holding frame, and where it was read from. Throws EDocumentError when it was read
// from no file this run knows.
SequenceToSave SequenceAt(const TGLActor& actor, const WindowState& window, int frame) {
  const TSkeletonFrameList& frames = actor.Skeleton.Frames;
  const std::string_view file = FrameFile(frames[frame].Name);
  if (file.empty())
    throw EDocumentError("Frame " + std::to_string(frame) +
                         " was read from no file: use \"Save animation as\" to write it.");
  const auto known = window.SequenceFiles.find(BareLowerName(file));
  if (known == window.SequenceFiles.end())
    throw EDocumentError("The file \"" + std::string(file) +
                         "\" was not read in this session: add it again to save it back.");
  const SequenceRun run = FileRunAt(frames, frame);
  SequenceToSave sequence{run.First, run.Last, {known->second.first, known->second.second, {}}};
  sequence.Source.Read = PlayedFramesOf(window.Script, std::string(file));
  return sequence;
}

}  // namespace

void TForm1::Savesequence1Click() {
  if (!ModelLoaded()) return;
  const SequenceToSave sequence = SequenceAt(Actor1, Window, State.CurrentFrame);
  SaveSequenceTo(sequence.First, sequence.Last, sequence.Source, sequence.Source.Path);
}

void TForm1::Savesequenceas1Click() {
  if (!ModelLoaded()) return;
  const SequenceToSave sequence = SequenceAt(Actor1, Window, State.CurrentFrame);
  const QString file = QFile::decodeName(sequence.Source.Path.c_str());
  SaveDialog3.InitialDir = QFileInfo(file).absolutePath();
  SaveDialog3.FileName = file;
  if (!dialogs_->Execute(SaveDialog3)) return;
  SaveSequenceTo(sequence.First, sequence.Last, sequence.Source, LocalPath(SaveDialog3.FileName));
}

void TForm1::Savesequence2Click() {
  const QFileInfo line(PreviewFileOf(ListBox2->currentItem()));
  if (line.fileName().isEmpty() || !ModelLoaded()) return;
  const TSkeletonFrameList& frames = Actor1.Skeleton.Frames;
  const int end = frames.Count();
  const std::string key = BareLowerName(LocalPath(line.fileName()));
  for (int frame = 0; frame < end && frame < frames.Count(); ++frame)
    if (BareLowerName(FrameFile(frames[frame].Name)) == key) {
      const SequenceToSave sequence = SequenceAt(Actor1, Window, frame);
      SaveSequenceTo(sequence.First, std::min(sequence.Last, end - 1), sequence.Source,
                     sequence.Source.Path);
      return;
    }
  throw EDocumentError("The animation holds no frames of \"" + LocalPath(line.fileName()) +
                       "\": add it first, then save it back.");
}

void TForm1::SaveSequenceTo(int first, int last, const SequenceSource& source,
                            const std::string& target) {
  // The first overwrite of a file in this run keeps the old one beside it.
  std::error_code ec;
  const bool over = fs::equivalent(source.Path, target, ec);
  const bool keep = over && !Window.BackedUp.contains(source.Path);
  SaveSequenceFile(Actor1.Skeleton, first, last, source, Actor1.Reading, target, keep);
  if (keep) Window.BackedUp.insert(source.Path);
  StatusPanel1->setText(QString::fromLocal8Bit(SequenceSavedText(target, first, last)));
}
