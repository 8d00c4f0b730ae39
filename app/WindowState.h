#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sources/QcReader.h"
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
  // The sequences of the script last opened, while the preview list shows them; their frames
  // are counted once, when the page is first shown.
  std::vector<QcSequence> ScriptSequences;
  bool ListsScript = false;
  bool ScriptFramesCounted = false;
  int SavedTabsHeight = -1;
  std::uint32_t RightPressTick = 0;
  int LastMouseX = 0;  // viewport client pixels of the last drag step
  int LastMouseY = 0;
  bool PositionEditReady = true;
  bool FirstShow = true;
  TRandomSequence Random;
};
