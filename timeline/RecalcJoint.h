#pragma once

#include <optional>
#include <vector>

class TGLActor;
class TSkeleton;
struct EditSession;

// The depth of every joint tree node, in the tree's pre-order (node k is JointLinks element k):
// 0 for a root, one more per parent above.
std::vector<int> JointTreeLevels(const TSkeleton& skeleton);

// One past the last node of node's subtree: the first later node whose level is not greater
// than node's, or the node count. A node outside the levels gives node itself (an empty run).
int SubtreeEnd(const std::vector<int>& levels, int node);

// Sets FirstSelectedFrame and LastSelectedFrame from the selected lines and tells whether the
// recalculation may ask its prompt: a block spanning at least three frames and a selected joint
// node (selectedNode >= 0).
bool CanRecalcSelectedJoint(EditSession& state, const std::vector<int>& selectedLines,
                            int selectedNode);

// Re-blends the joint of selectedNode and every joint below it across the block
// FirstSelectedFrame..LastSelectedFrame: each frame strictly inside takes the rotation
// R(F) + e * (R(L) - R(F)) per component, e = (f / D)^k for frame F + f of D = L - F, eased by the
// speeding-up answer (no answer, a cancelled prompt: linear), in extended precision stored as
// single, without wrapping. An answer is kept as RecalcSpeedingUp. Lines inside the block count
// whether selected or not. Positions, the end frames, other joints and the actor's display are
// untouched (the new values show once a frame is made current). Returns false, changing nothing,
// when there is no such block or node, or the block lies outside the frames.
bool RecalcSelectedJoint(TGLActor& actor, EditSession& state, int selectedNode,
                         std::optional<int> speedingUp);
