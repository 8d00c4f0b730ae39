#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sources/CompilerRules.h"
#include "sources/ModelSource.h"
#include "sources/QcReader.h"
#include "sources/SequenceCheck.h"
#include "sources/SequenceRuns.h"
#include "view/MarkerTree.h"

class SceneNode;

// The window's own variables beside the edit session: markers, mouse, layout and the preview
// folder, each at its start value.
struct WindowState {
  SceneNode* SelectedMarker = nullptr;
  // One link per joint tree node, in pre-order, naming its marker.
  std::vector<TJointLink> JointLinks;
  int JointLinkCount = 0;
  std::string PreviewFolder;
  // The preview list shows Script's sequences (not a folder's files); their frames are counted
  // once, when the page is first shown.
  bool ListsScript = false;
  bool ScriptFramesCounted = false;
  // The script the open document's model came from (none for a plain SMD): its sequences'
  // speed, loop and motion flags apply to the frames read from their files.
  std::optional<QcProject> Script;
  // Script's body parts and the submodel each shows, kept until another model opens.
  std::vector<BodyPartShown> BodyParts;
  std::vector<CompiledSequence> Compiled;  // one per sequence of Script
  std::vector<SequenceRun> Runs;           // the document's frames that play Script's sequences
  std::vector<SequenceRun> PreviewRuns;    // the same for the preview's frames
  std::vector<int> Roots;                  // the model's root joints, as entries
  int PreviewSequence = -1;                // the sequence the preview plays, -1: none
  int StatusRun = -2;                      // the run the sequence status shows (-1: none)
  // Whether to bind by name, as answered for each animation the preview played.
  std::map<std::string, bool> BindAnswers;
  // The file each animation of the document was read from, by its bare name in lower case (as
  // frames name it), and whether by name: where Save sequence writes it back.
  std::map<std::string, std::pair<std::string, bool>> SequenceFiles;
  // The files Save sequence kept a copy of in this run (NAME.smd.bak): once is enough.
  std::set<std::string> BackedUp;
  // The last check of Script's sequences, when one ran.
  std::optional<ProjectCheck> Check;
  int SavedTabsHeight = -1;
  std::uint32_t RightPressTick = 0;
  int LastMouseX = 0;  // viewport client pixels of the last drag step
  int LastMouseY = 0;
  bool PositionEditReady = true;
  bool FirstShow = true;
  TRandomSequence Random;
};
