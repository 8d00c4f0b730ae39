#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/ReadSettings.h"

class TSkeleton;
class TSkeletonBone;

// How an animation's joints line up with a loaded model's: by id (as the reader adds frames) or
// by name (as the model compiler binds them).

// A line of an SMD's "nodes" block.
struct TSmdNode {
  int Id = 0;
  std::string Name;
  int Parent = -1;
};

// The nodes block of an SMD text, read in the strict or the tolerant form (as reading asks).
// Throws EDocumentError with the reader's message when the text has no readable nodes block.
std::vector<TSmdNode> ReadSmdNodes(std::string_view text, const TReadSettings& reading);

// For every node, the model's joint of the same name ignoring ASCII case (the first in the
// model's pre-order when several share it), or nullptr when the model has none.
std::vector<const TSkeletonBone*> MatchJointsByName(const TSkeleton& model,
                                                    const std::vector<TSmdNode>& nodes);

// Binding by name: for every file id 0..nodes.size()-1, the model entry its bone lines go to, or
// -1 when they are dropped. joints is MatchJointsByName's answer for nodes. The first node listed
// with an id that names a joint of the model owns the id: a later node with the same id binds
// nothing, even when the model has its joint.
std::vector<int> BindFileIds(const std::vector<TSmdNode>& nodes,
                             const std::vector<const TSkeletonBone*>& joints);

// An animation's joints against a model's skeleton, as binding by name reads it.
struct TJointNumbering {
  // Some joint of the file has an id that names another joint of the model, or no joint: adding
  // by id would put its values on the wrong joint.
  bool Differs = false;
  int Bound = 0;                     // file joints whose values reach the joint of their name
  std::vector<std::string> Dropped;  // file joints the model lacks, in file order
  // Model joints no file joint's values reach, given the rest pose (or zeros), in the model's
  // pre-order: those the file lacks, and those whose file joint's id an earlier joint took.
  std::vector<std::string> Lacking;
  int FileJoints = 0;  // the file's nodes
  // The first node whose id names no joint of the model (below 0, or at or past its joint
  // count): read by id, its values would fit nowhere. Unset when every id fits.
  std::optional<TSmdNode> Unfitting;
};
TJointNumbering CompareJointNumbering(const TSkeleton& model, const std::vector<TSmdNode>& nodes);

// The same for the SMD at path (relative to reading.Folder when not absolute), reading its nodes
// block only. Throws EDocumentError with the reader's message when it cannot be read.
TJointNumbering CompareJointNumbering(const TSkeleton& model, const std::string& path,
                                      const TReadSettings& reading);

// The status bar's note after binding by name: "Bound by name: 2 joints dropped, 3 joints given
// the rest pose" ("1 joint" in the singular).
std::string BindingStatusText(const TJointNumbering& numbering);
