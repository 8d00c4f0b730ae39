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
    // The markers of the window: the root on PointOfView, the joints below it in pre-order.
    SceneNode& pointOfView = *scene.PointOfView;
    pointOfView.SetMatrix(local[0]);
    pointOfView.Tag = 0;
    links.push_back({&pointOfView, 0, 0});
    TRandomSequence random;
    AddJointMarkers(*root, pointOfView, local, MarkerStyle{}, random, links, {});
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
