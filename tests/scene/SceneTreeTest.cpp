/*
 * Unit tests for the scene node tree and the scene's starting state; none of them draws anything.
 * Small helpers build affine matrices with the translation in the fourth row and list a node's
 * child names. The tests then exercise SceneNode's ordered child list, matrix composition up the
 * parent chain, inherited visibility and the ForEachShownNode walk. They also check the Scene
 * defaults and the turn from skeleton to scene space. Each test builds its own tree, so no state
 * is shared between them.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "scene/Scene.h"
#include "scene/SceneNode.h"
#include "tests/document/FloatCompare.h"

namespace {

using doc_test::Near;

// Identity with the offset in the fourth row, the layout these tests' products assume: a point is
// a row vector multiplied on the left.
TMatrix Translation(float x, float y, float z) {
  TMatrix m = TMatrix::Identity();
  m.m[3] = {x, y, z, 1};
  return m;
}

// Keeps the rotation's upper 3x3 and overwrites the fourth row, so the node turns about its own
// origin and then sits at (x, y, z).
TMatrix Placed(const TMatrix& rotation, float x, float y, float z) {
  TMatrix m = rotation;
  m.m[3] = {x, y, z, 1};
  return m;
}

// Direct children's names in index order, so a whole list can be compared after deletes in one
// equality.
std::vector<std::string> ChildNames(const SceneNode& node) {
  std::vector<std::string> names;
  for (int i = 0; i < node.ChildCount(); ++i) names.push_back(node.Child(i)->Name);
  return names;
}

TEST(SceneNode, AddsAndDeletesChildrenInOrder) {
  SceneNode root;
  for (const char* name : {"a", "b", "c", "d"}) {
    SceneNode* child = root.AddChild(SceneNodeKind::Sphere);
    child->Name = name;
    EXPECT_EQ(child->Parent(), &root);
    EXPECT_EQ(child->Kind(), SceneNodeKind::Sphere);
    EXPECT_EQ(child->Matrix(), TMatrix::Identity());
  }
  // Child "b" gets a two-level subtree, so deleting index 1 below must also free its descendants.
  root.Child(1)->AddChild(SceneNodeKind::Cylinder)->AddChild(SceneNodeKind::DummyCube);

  root.DeleteChild(1);
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a", "c", "d"}));
  // Out-of-range indices, -1 and 3 (one past the last of three), are expected to leave the list
  // unchanged without throwing.
  root.DeleteChild(-1);
  root.DeleteChild(3);
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a", "c", "d"}));
  root.DeleteChild(2);
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a", "c"}));
  root.DeleteChildren();
  EXPECT_EQ(root.ChildCount(), 0);
}

// A recursive free of these chains would overflow the stack.
TEST(SceneNode, FreesVeryDeepChainsWithoutRecursion) {
  // 100000 nested nodes, deep enough that freeing one level per recursive call would exhaust a
  // typical thread stack.
  constexpr int kDepth = 100000;
  const auto chain = [](SceneNode& top) {
    SceneNode* node = &top;
    for (int i = 0; i < kDepth; ++i) node = node->AddChild(SceneNodeKind::DummyCube);
    return node;
  };

  SceneNode root;
  root.AddChild(SceneNodeKind::DummyCube)->Name = "kept";
  // The chain hangs under the second child; deleting index 1 must free all of it while "kept"
  // survives.
  chain(*root.AddChild(SceneNodeKind::DummyCube));
  root.DeleteChild(1);
  EXPECT_EQ(ChildNames(root), std::vector<std::string>{"kept"});

  // Second path: the root itself is the chain's top, cleared through DeleteChildren.
  chain(root);
  root.DeleteChildren();
  EXPECT_EQ(root.ChildCount(), 0);

  // Third path: the destructor of a heap-owned root. Every local matrix is identity, so
  // AbsoluteMatrix at the deepest node, walking all 100000 parents, must stay identity.
  auto owned = std::make_unique<SceneNode>();
  SceneNode* deepest = chain(*owned);
  EXPECT_EQ(deepest->AbsoluteMatrix(), TMatrix::Identity());
  owned.reset();
}

TEST(SceneNode, AbsoluteMatrixComposesLocalBeforeParents) {
  constexpr float kQuarter = std::numbers::pi_v<float> / 2;
  SceneNode root;
  root.SetMatrix(Translation(0, 0, 5));
  SceneNode* turned = root.AddChild(SceneNodeKind::DummyCube);
  turned->SetMatrix(RotationZ(kQuarter));
  SceneNode* leaf = turned->AddChild(SceneNodeKind::Sphere);
  leaf->SetMatrix(Translation(1, 0, 0));

  // (1, 0, 0) turned a quarter about z is (0, 1, 0), then moved up by 5 along z.
  EXPECT_TRUE(Near(leaf->AbsolutePosition(), {0, 1, 5}));
  // Product order local * parent * grandparent: the leaf's own matrix applies first, then each
  // ancestor's outward.
  EXPECT_TRUE(Near(leaf->AbsoluteMatrix(),
                   Translation(1, 0, 0) * RotationZ(kQuarter) * Translation(0, 0, 5)));
  // TransformVector leaves out the translation row, so only the quarter turn shows: x goes to y.
  EXPECT_TRUE(Near(TransformVector({1, 0, 0}, leaf->AbsoluteMatrix()), {0, 1, 0}));
  EXPECT_EQ(root.AbsoluteMatrix(), Translation(0, 0, 5));
}

TEST(SceneNode, ShownInTreeNeedsEveryNodeAboveVisible) {
  struct Case {
    bool top, middle, leaf, shown;
  };
  // Each case hides one level. Only all three visible shows the leaf, so a hidden ancestor
  // overrides the leaf's own flag.
  const Case cases[] = {{true, true, true, true},
                        {false, true, true, false},
                        {true, false, true, false},
                        {true, true, false, false}};
  for (const Case& c : cases) {
    SceneNode top;
    SceneNode* middle = top.AddChild(SceneNodeKind::DummyCube);
    SceneNode* leaf = middle->AddChild(SceneNodeKind::Sphere);
    top.Visible = c.top;
    middle->Visible = c.middle;
    leaf->Visible = c.leaf;
    EXPECT_EQ(leaf->ShownInTree(), c.shown) << c.top << c.middle << c.leaf;
  }
}

TEST(SceneNode, ForEachShownNodeVisitsParentsFirstAndSkipsHiddenSubtrees) {
  SceneNode root;
  root.Name = "root";
  root.SetMatrix(Placed(RotationX(0.3f), 1, 2, 3));
  SceneNode* a = root.AddChild(SceneNodeKind::Sphere);
  a->Name = "a";
  a->SetMatrix(Placed(RotationY(0.7f), 4, 0, 0));
  SceneNode* a1 = a->AddChild(SceneNodeKind::Cylinder);
  a1->Name = "a1";
  a1->SetMatrix(Placed(RotationZ(-1.1f), 0, 2, 0));
  SceneNode* hidden = root.AddChild(SceneNodeKind::Sphere);
  hidden->Name = "hidden";
  hidden->Visible = false;
  hidden->AddChild(SceneNodeKind::Sphere)->Name = "under hidden";
  root.AddChild(SceneNodeKind::DummyCube)->Name = "b";

  // A matrix above the root: each callback's absolute matrix must equal the node's AbsoluteMatrix
  // followed by this one. Rotations at every level make a wrong multiplication order show.
  const TMatrix above = Translation(0, -10, 0);
  std::vector<std::string> visited;
  ForEachShownNode(root, above, [&](const SceneNode& node, const TMatrix& absolute) {
    visited.push_back(node.Name);
    EXPECT_TRUE(Near(absolute, node.AbsoluteMatrix() * above)) << node.Name;
  });
  // Parents come before children and siblings come in insertion order. "hidden" and its child are
  // skipped whole, though the child is visible itself.
  EXPECT_EQ(visited, (std::vector<std::string>{"root", "a", "a1", "b"}));

  // A hidden root suppresses even the root's own visit.
  root.Visible = false;
  visited.clear();
  ForEachShownNode(root, above,
                   [&](const SceneNode& node, const TMatrix&) { visited.push_back(node.Name); });
  EXPECT_TRUE(visited.empty());
}

TEST(Scene, StartsWithCameraTargetGridAndLights) {
  const Scene scene;
  EXPECT_EQ(scene.Camera.Position, (TAffineVector{50, 20, 5}));
  EXPECT_EQ(scene.Camera.Target, (TAffineVector{0, 0, 0}));
  EXPECT_EQ(scene.Camera.Target, scene.DummyCube1.AbsolutePosition());
  EXPECT_EQ(scene.Camera.Up, (TAffineVector{0, 1, 0}));
  EXPECT_EQ(scene.Camera.DepthOfView, 700);
  EXPECT_EQ(scene.Camera.FocalLength, 50);
  EXPECT_FALSE(scene.DummyCube1.Visible);
  EXPECT_FALSE(scene.DummyCube1.ShowAxes);
  EXPECT_EQ(scene.GroundAxis.AbsolutePosition(), (TAffineVector{0, 0, 0}));
  EXPECT_FALSE(scene.GroundAxis.ShowAxes);

  EXPECT_TRUE(scene.XYZGrid1.Visible);
  EXPECT_EQ(scene.XYZGrid1.Position, (TAffineVector{0, -18, 0}));
  EXPECT_EQ(scene.XYZGrid1.LineColor, (TColorRGBA{0.251f, 0.502f, 0.502f, 1}));
  EXPECT_EQ(scene.XYZGrid1.XMin, -20);
  EXPECT_EQ(scene.XYZGrid1.XMax, 20);
  EXPECT_EQ(scene.XYZGrid1.ZMin, -28);
  EXPECT_EQ(scene.XYZGrid1.ZMax, 28);
  EXPECT_EQ(scene.XYZGrid1.Step, 4);

  EXPECT_EQ(scene.GLLightSource1.Position, (TAffineVector{100, 100, 100}));
  EXPECT_FALSE(scene.GLLightSource1.AttachedToCamera);
  EXPECT_EQ(scene.GLLightSource1.Ambient, (TColorRGBA{1, 1, 1, 1}));
  EXPECT_EQ(scene.GLLightSource1.Diffuse, (TColorRGBA{0.2f, 0.2f, 0.2f, 1}));
  EXPECT_EQ(scene.GLLightSource1.Specular, (TColorRGBA{0, 0, 0, 1}));
  EXPECT_TRUE(scene.GLLightSource2.AttachedToCamera);
  EXPECT_EQ(scene.GLLightSource2.Position, (TAffineVector{0, 0, 0}));
  EXPECT_EQ(scene.GLLightSource2.Ambient, (TColorRGBA{0, 0, 0, 1}));
  EXPECT_EQ(scene.GLLightSource2.Diffuse, (TColorRGBA{1, 1, 1, 1}));
  EXPECT_EQ(scene.GLLightSource2.Specular, (TColorRGBA{0.8f, 0.8f, 0.8f, 1}));

  EXPECT_FALSE(scene.EarthSkyDome.Visible);
  EXPECT_EQ(scene.BackgroundColor, (TColorRGBA{192 / 255.0f, 192 / 255.0f, 192 / 255.0f, 1}));
  EXPECT_FALSE(scene.Lighting);
  EXPECT_EQ(scene.Actor, nullptr);
  EXPECT_TRUE(scene.ActorVisible);
  EXPECT_EQ(scene.ActorGeneration, 0);
}

TEST(Scene, MarkerParentAndActorTurnSkeletonZUp) {
  Scene scene;
  // No translation: a pure turn taking (x, y, z) to (x, z, -y), so skeleton z becomes scene y. For
  // example, (1, 2, 3) becomes (1, 3, -2).
  EXPECT_EQ(SkeletonToSceneMatrix().m[3], (std::array<float, 4>{0, 0, 0, 1}));
  EXPECT_TRUE(Near(TransformPoint({1, 2, 3}, SkeletonToSceneMatrix()), {1, 3, -2}));
  EXPECT_EQ(scene.ActorMatrix, SkeletonToSceneMatrix());
  EXPECT_EQ(scene.GLDummyCube2.Matrix(), SkeletonToSceneMatrix());

  ASSERT_EQ(scene.GLDummyCube2.ChildCount(), 1);
  // PointOfView is GLDummyCube2's only child, so any marker added under it inherits the skeleton
  // turn.
  ASSERT_EQ(scene.PointOfView, scene.GLDummyCube2.Child(0));
  EXPECT_EQ(scene.PointOfView->Parent(), &scene.GLDummyCube2);
  EXPECT_EQ(scene.PointOfView->Kind(), SceneNodeKind::DummyCube);

  // A marker placed in skeleton space under the point of view lands turned in the scene.
  SceneNode* marker = scene.PointOfView->AddChild(SceneNodeKind::Sphere);
  // A skeleton-space offset of (1, 2, 3), turned by the parent, lands at (1, 3, -2), matching the
  // direct TransformPoint check above.
  marker->SetMatrix(Translation(1, 2, 3));
  EXPECT_TRUE(Near(marker->AbsolutePosition(), {1, 3, -2}));
}

}  // namespace
