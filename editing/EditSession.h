#pragma once

#include <string>
#include <vector>

#include "document/Geometry.h"

// Frame 0's values of one entry, taken when the model was opened.
struct TRestPoseEntry {
  TAffineVector Position;
  TAffineVector Rotation;
};

// What the editing commands know of the editor beyond the document, for the whole run, each at
// its start value. Plain values only: the window keeps its controls, markers and mouse apart.
struct EditSession {
  int CurrentFrame = 0;
  int CurrentJoint = -1;
  // The markers still show another frame than the current one (or its old values).
  bool PoseChanged = false;
  std::string DocumentName;
  // The bone id of every joint tree node, in the tree's pre-order.
  std::vector<int> JointIds;
  std::vector<TRestPoseEntry> RestPose;
  int PlayingAnimation = 0;
  int PreviewAnimation = 1;
  int FrameNameCounter = 1000;
  int FirstSelectedFrame = -1;
  int LastSelectedFrame = -1;
  int MiddleSpeedingUp = 0;
  long double MiddleSpeedingUpExponent = 0;
  int RecalcSpeedingUp = 0;
  long double RecalcSpeedingUpExponent = 0;
};
