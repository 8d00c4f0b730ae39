#pragma once

#include <optional>
#include <vector>

#include "document/Skeleton.h"
#include "editing/DocumentPatch.h"
#include "editing/EditResult.h"

class TGLActor;
struct EditSession;

// Sets FirstSelectedFrame and LastSelectedFrame from the selected lines and tells whether the
// recalculation may ask its prompt: a block spanning at least three frames and a selected joint
// node (selectedNode >= 0).
bool CanRecalcSelectedJoint(EditSession& state, const std::vector<int>& selectedLines,
                            int selectedNode);

// What RecalcSelectedJoint may change: the frames of the selected block.
EditScope RecalcScope(const EditSession& state);

// Re-blends the joint of selectedNode and every joint below it across the block
// FirstSelectedFrame..LastSelectedFrame: each frame strictly inside takes the rotation
// R(F) + e * (R(L) - R(F)) per component, e = (f / D)^k for frame F + f of D = L - F, eased by the
// speeding-up answer (no answer, a cancelled prompt: linear), in extended precision stored as
// single, without wrapping. An answer is kept as RecalcSpeedingUp. Lines inside the block count
// whether selected or not. Positions, the end frames, other joints and the actor's display are
// untouched (the window refreshes what shows the frames). Not Done, changing nothing, when there is no such block or node, or the
// block lies outside the frames.
EditResult RecalcSelectedJoint(TGLActor& actor, EditSession& state, int selectedNode,
                               std::optional<int> speedingUp);
