// Every sequence file of the public corpus's scripts, added to its model as the window adds it
// (its "frame A B" part, bound by name where its numbering differs) and written back without an
// edit: the file comes back byte for byte, line endings and all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "document/Actor.h"
#include "exchange/AddAnimation.h"
#include "exchange/JointBindingChoice.h"
#include "exchange/SaveSequence.h"
#include "sources/FileNames.h"
#include "sources/ModelSource.h"
#include "sources/SequenceList.h"
#include "support/FileIO.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCorpus = RIGMORA_CORPUS;

TEST(SaveSequenceCorpus, EverySequenceFileComesBackAsItWas) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "the corpus is not at " << kCorpus;
  std::vector<std::string> scripts;
  for (const auto& entry : fs::recursive_directory_iterator(kCorpus))
    if (entry.is_regular_file() && IsQcPath(entry.path().string()))
      scripts.push_back(entry.path().string());
  std::sort(scripts.begin(), scripts.end());
  int files = 0, boundByName = 0, ranged = 0;
  for (const std::string& script : scripts) {
    const ModelSource source = ResolveModelSource(script);
    TGLActor model;
    PrepareReading(model, source, {}, true);
    model.Reading.FindTexture = nullptr;
    try {
      ReadModelSource(model, source);
    } catch (const EDocumentError&) {
      continue;  // a reference the check reports; nothing to add onto
    }
    std::set<std::string> done;
    for (const QcSequence& sequence : source.Qc->Sequences) {
      if (sequence.Paths.empty() || !fs::is_regular_file(sequence.Paths.front())) continue;
      const std::string path = sequence.Paths.front();
      if (!done.insert(path).second) continue;
      SCOPED_TRACE(path);
      TGLActor actor;
      PrepareReading(actor, source, {}, true);
      ReadModelSource(actor, source);
      actor.Reading.Folder.clear();  // each animation is read from its own folder
      const int first = actor.FrameCount();
      SequenceSource back{path, false, PlayedFramesOf(source.Qc->Sequences, path)};
      try {
        const BindByIdAfterwards reset(actor);
        back.ByName = ChooseJointBinding(actor, path, true).has_value();
        AddFileFromItsFolder(actor, path, back.Read);
      } catch (const EDocumentError& e) {
        ADD_FAILURE() << e.what();
        continue;
      }
      ++files;
      boundByName += back.ByName;
      ranged += back.Read != nullptr;
      const TFileBytes original = ReadFileBytes(path);
      EXPECT_EQ(SequenceFileText(actor.Skeleton, first, actor.FrameCount() - 1, original.View(),
                                 back, actor.Reading),
                original.View());
    }
  }
  std::printf("%d sequence files written back, %d bound by name, %d with a frame range\n", files,
              boundByName, ranged);
}

}  // namespace
