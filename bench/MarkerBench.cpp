// Times the joint-marker refresh of a 128-joint skeleton against the document's own pass that
// composes the same frame's global matrices, measured in the same run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "document/Skeleton.h"
#include "scene/Scene.h"
#include "scene/SceneNode.h"
#include "view/MarkerTree.h"

namespace {

constexpr int kJoints = 128;

// A skeleton of kJoints bones: a spine with four limbs of varying length, like a busy rig.
struct MarkedSkeleton {
  TSkeleton skeleton;
  Scene scene;
  std::vector<TJointLink> links;

  MarkedSkeleton() {
    std::vector<TSkeletonBone*> bones;
    TSkeletonBone* root = &skeleton.RootBones.Add();
    root->BoneId = 0;
    root->Name = "root";
    bones.push_back(root);
    for (int id = 1; id < kJoints; ++id) {
      TSkeletonBone* parent = bones[id % 5 == 0 ? id / 5 : id - 1];
      TSkeletonBone& bone = parent->Add();
      bone.BoneId = id;
      bone.Name = "bone " + std::to_string(id);
      bones.push_back(&bone);
    }
    TSkeletonFrame& frame = skeleton.Frames.Add();
    for (int id = 0; id <= kJoints; ++id)
      frame.AddEntry({1.5f, 0.25f * (id % 3), 2.0f},
                     {0.01f * id, 0.2f * std::sin(static_cast<float>(id)), 0.3f});
    const std::vector<TMatrix>& local = frame.LocalMatrices();
    // Builds the markers in pre-order as the window does.
    TRandomSequence random;
    const MarkerStyle style;
    std::vector<SceneNode*> markerById(kJoints + 1, nullptr);
    std::vector<TMatrix> absoluteById(kJoints + 1);
    const TMatrix top = scene.GLDummyCube2.AbsoluteMatrix();
    for (TSkeletonBone* bone : skeleton.BonesInPreOrder()) {
      const int k = static_cast<int>(links.size());
      TSkeletonBone* parent = bone->ParentBone();
      SceneNode* marker = nullptr;
      if (parent == nullptr) {
        marker = scene.PointOfView;
        marker->SetMatrix(local[bone->BoneId]);
        marker->Tag = k;
        absoluteById[bone->BoneId] = local[bone->BoneId] * top;
      } else {
        marker = CreateJointMarker(*markerById[parent->BoneId], absoluteById[parent->BoneId], k,
                                   bone->Name, local[bone->BoneId], style, random);
        absoluteById[bone->BoneId] = local[bone->BoneId] * absoluteById[parent->BoneId];
      }
      markerById[bone->BoneId] = marker;
      links.push_back({marker, k, bone->BoneId});
    }
  }
};

void BM_MarkerRefresh128(benchmark::State& state) {
  MarkedSkeleton marked;
  TSkeletonFrame& frame = marked.skeleton.Frames[0];
  for (auto _ : state) {
    RefreshMarkers(marked.links, frame, marked.scene.GLDummyCube2);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kJoints);
}
BENCHMARK(BM_MarkerRefresh128);

// Baseline: the document recomputing the frame's local and global matrices.
void BM_GlobalMatrices128(benchmark::State& state) {
  MarkedSkeleton marked;
  TSkeletonFrame& frame = marked.skeleton.Frames[0];
  for (auto _ : state) {
    frame.FlushLocalMatrices();
    marked.skeleton.ComputeGlobalMatrices(frame);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kJoints);
}
BENCHMARK(BM_GlobalMatrices128);

}  // namespace

BENCHMARK_MAIN();
