#pragma once

#include <memory>
#include <string>

class TGLActor;
class TSkeletonMeshObject;

// Reads the reference model SMD at path (relative to actor.Reading.Folder when not absolute) as
// one more mesh of actor's loaded skeleton, the way a further body part joins a model. Each
// vertex follows the skeleton's joint of its bone's name (ignoring ASCII case, as
// MatchJointsByName matches), or when the skeleton has none, of the nearest ancestor in the
// file's own node tree that it has, bound as that bone stands in the file's own first frame, so
// the vertex keeps its place on the joint it follows; else it follows the skeleton's first root,
// bound as the root stands in the actor's frame 0 (the rest pose). The file is read by the SMD
// reader with actor.Reading's form, texture search and cancel, textures beside it looked for in
// its own folder; materials go to actor.MaterialLibrary and images a tolerant read found nowhere
// to actor.MissingImages. The skeleton, frames, animations and meshes stay as they are. Throws
// EDocumentError with the reader's message (also for a file without triangles, or an actor
// without bones) and EReadCancelled when cancelled.
std::unique_ptr<TSkeletonMeshObject> ReadMeshBoundByName(TGLActor& actor, const std::string& path);
