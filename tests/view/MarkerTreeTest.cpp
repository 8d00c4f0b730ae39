// Restyling built joint markers as the marker options change: the spheres' parts and width, the
// bone cylinders' width and new colours.
#include <gtest/gtest.h>

#include <vector>

#include "document/Skeleton.h"
#include "scene/SceneNode.h"
#include "view/MarkerTree.h"

namespace {

// Markers for the two joints below a root joint (whose marker parent_ stands for), built with
// the default style, plus links to a marker that has no sphere or cylinder and to no marker,
// which restyles pass over.
class MarkerRestyle : public testing::Test {
 protected:
  void SetUp() override {
    TSkeletonBone& root = skeleton_.RootBones.Add();
    root.BoneId = 0;
    root.Name = "root";
    for (int id : {1, 2}) {
      TSkeletonBone& child = root.Add();
      child.BoneId = id;
      child.Name = "child" + std::to_string(id);
    }
    const std::vector<TMatrix> local(3, TMatrix::Identity());
    AddJointMarkers(skeleton_.RootBones.Items(0), parent_, local, {}, random_, links_,
                    [](const TSkeletonBone&, int, int) {});
    bare_ = parent_.AddChild(SceneNodeKind::DummyCube);
    links_.push_back({bare_, 3, 3});
    links_.push_back({nullptr, 4, 4});
  }

  // The links whose markers were built with both parts.
  std::vector<const SceneNode*> Built() const {
    std::vector<const SceneNode*> markers;
    for (const TJointLink& link : links_)
      if (link.Marker != nullptr && link.Marker != bare_) markers.push_back(link.Marker);
    return markers;
  }

  TSkeleton skeleton_;
  SceneNode parent_;
  SceneNode* bare_ = nullptr;
  TRandomSequence random_;
  std::vector<TJointLink> links_;
};

TEST_F(MarkerRestyle, EveryJointTakesTheNewSizes) {
  ASSERT_EQ(Built().size(), 2u);
  SetSphereParts(links_, 7);
  SetSphereWidth(links_, 4.5f);
  SetBoneWidth(links_, 0.75f);
  for (const SceneNode* marker : Built()) {
    SCOPED_TRACE(marker->Name);
    const SceneNode& sphere = *marker->Child(0);
    const SceneNode& cylinder = *marker->Child(1);
    EXPECT_EQ(sphere.Slices, 7);
    EXPECT_EQ(sphere.Stacks, 7);
    EXPECT_EQ(sphere.Scale, (TAffineVector{4.5f, 4.5f, 4.5f}));
    EXPECT_EQ(cylinder.TopRadius, 0.75f);
    EXPECT_EQ(cylinder.BottomRadius, 0.75f);
    EXPECT_EQ(cylinder.Slices, 6) << "the cylinder's own parts stay";
  }
  EXPECT_EQ(bare_->ChildCount(), 0);
}

TEST_F(MarkerRestyle, NewColoursAreDrawnSphereThenCylinderJointByJoint) {
  TRandomSequence expected = random_;
  RecolorMarkers(links_, random_);
  for (const SceneNode* marker : Built()) {
    SCOPED_TRACE(marker->Name);
    for (int part : {0, 1}) {
      SceneNode drawn;
      DrawMarkerColor(drawn, expected);
      EXPECT_EQ(marker->Child(part)->Diffuse, drawn.Diffuse);
    }
  }
  EXPECT_EQ(random_.Next(), expected.Next()) << "the markers without parts drew nothing";
}

TEST_F(MarkerRestyle, ChoosingAJointsNodeShowsItsMarkerAxesAlone) {
  EXPECT_EQ(LinkAt(links_, 1), &links_[1]);
  EXPECT_EQ(LinkAt(links_, -1), nullptr);
  EXPECT_EQ(LinkAt(links_, static_cast<int>(links_.size())), nullptr);
  SceneNode* selected = nullptr;
  for (int k : {0, 2, 1, 0}) {
    SCOPED_TRACE(k);
    SelectMarker(selected, links_[k].Marker);
    EXPECT_EQ(selected, links_[k].Marker);
    for (const TJointLink& link : links_)
      if (link.Marker != nullptr) EXPECT_EQ(link.Marker->ShowAxes, link.Marker == selected);
  }
  SelectMarker(selected, nullptr);
  EXPECT_EQ(selected, nullptr);
  EXPECT_FALSE(links_[1].Marker->ShowAxes);
}

}  // namespace
