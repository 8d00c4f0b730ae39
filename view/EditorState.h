#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/Geometry.h"

class SceneNode;

// Ties one joint to its tree node and its marker: element k of the links, tree node k (in
// pre-order) and the marker with tag k belong to the same joint.
struct TJointLink {
  SceneNode* Marker = nullptr;  // owned by the marker tree
  int NodeIndex = 0;
  int BoneId = 0;
};

// Frame 0's values of one entry, taken when the model was opened.
struct TRestPoseEntry {
  TAffineVector Position;
  TAffineVector Rotation;
};

// The program's one pseudo-random sequence: seed := seed * 134775813 + 1 (mod 2^32), each draw
// seed / 2^32 in [0, 1). Starting from seed 0, a fresh run gives the same draws.
class TRandomSequence {
 public:
  double Next() {
    seed_ = seed_ * 134775813u + 1u;
    return seed_ / 4294967296.0;
  }

 private:
  std::uint32_t seed_ = 0;
};

// The editor's variables for the whole run, each at its start value.
struct EditorState {
  int CurrentFrame = 0;
  int CurrentJoint = -1;
  bool PoseChanged = false;
  std::string DocumentName;
  SceneNode* SelectedMarker = nullptr;
  std::vector<TJointLink> JointLinks;
  int JointLinkCount = 0;
  std::vector<TRestPoseEntry> RestPose;
  std::string PreviewFolder;
  int PlayingAnimation = 0;
  int PreviewAnimation = 1;
  int PreviewFirstFrame = -1;  // the first frame the playing preview added; -1: none added
  int FrameNameCounter = 1000;
  int SavedTabsHeight = -1;
  int FirstSelectedFrame = -1;
  int LastSelectedFrame = -1;
  int MiddleSpeedingUp = 0;
  long double MiddleSpeedingUpExponent = 0;
  int RecalcSpeedingUp = 0;
  long double RecalcSpeedingUpExponent = 0;
  std::uint32_t RightPressTick = 0;
  int LastMouseX = 0;  // viewport client pixels of the last drag step
  int LastMouseY = 0;
  bool PositionEditReady = true;
  bool FirstShow = true;
  TRandomSequence Random;
};
