// The scene's fingerprint: what a viewer compares to know that its picture is out of date.
#include <gtest/gtest.h>

#include <functional>

#include "document/Actor.h"
#include "scene/Scene.h"
#include "scene/SceneNode.h"

namespace {

// A scene with an actor and a marker under the marker tree, as the window has after opening.
struct MarkedScene {
  // The marker is a sphere under a dummy cube, whose parent is PointOfView. The "marker moved" and
  // axes cases change the dummy cube through Parent().
  MarkedScene() {
    scene.Actor = &actor;
    marker = scene.PointOfView->AddChild(SceneNodeKind::DummyCube)->AddChild(SceneNodeKind::Sphere);
  }
  // The actor is declared before the scene, so it outlives the scene, which holds a pointer to it.
  TGLActor actor;
  Scene scene;
  SceneNode* marker = nullptr;
};

TEST(SceneFingerprint, ChangesWithEverythingThatIsDrawn) {
  const struct {
    const char* name;
    std::function<void(MarkedScene&)> change;
  } cases[] = {
      {"model hidden", [](MarkedScene& m) { m.scene.ActorVisible = false; }},
      {"skeleton lines",
       [](MarkedScene& m) { m.actor.OverlaySkeleton = !m.actor.OverlaySkeleton; }},
      {"model reloaded", [](MarkedScene& m) { ++m.scene.ActorGeneration; }},
      {"no actor", [](MarkedScene& m) { m.scene.Actor = nullptr; }},
      {"grid hidden", [](MarkedScene& m) { m.scene.XYZGrid1.Visible = false; }},
      {"grid height", [](MarkedScene& m) { m.scene.XYZGrid1.Position.Y = -5; }},
      {"ground axes", [](MarkedScene& m) { m.scene.GroundAxis.ShowAxes = true; }},
      {"sky dome", [](MarkedScene& m) { m.scene.EarthSkyDome.Visible = true; }},
      {"lighting", [](MarkedScene& m) { m.scene.Lighting = true; }},
      {"background", [](MarkedScene& m) { m.scene.BackgroundColor.B = 0.5f; }},
      {"camera turned", [](MarkedScene& m) { m.scene.Camera.Position.X += 1; }},
      {"camera target", [](MarkedScene& m) { m.scene.Camera.Target.Z = 3; }},
      {"zoom", [](MarkedScene& m) { m.scene.Camera.FocalLength = 80; }},
      {"light", [](MarkedScene& m) { m.scene.GLLightSource2.Specular.R = 0.1f; }},
      {"markers hidden", [](MarkedScene& m) { m.scene.PointOfView->Visible = false; }},
      {"marker colour", [](MarkedScene& m) { m.marker->Diffuse.G = 0.25f; }},
      {"marker size", [](MarkedScene& m) { m.marker->Scale.X = 2; }},
      {"sphere parts", [](MarkedScene& m) { m.marker->Slices = 8; }},
      {"marker moved",
       [](MarkedScene& m) {
         TMatrix at = TMatrix::Identity();
         at.m[3] = {1, 2, 3, 1};
         m.marker->Parent()->SetMatrix(at);
       }},
      {"selected joint's axes", [](MarkedScene& m) { m.marker->Parent()->ShowAxes = true; }},
      {"marker added",
       [](MarkedScene& m) { m.scene.PointOfView->AddChild(SceneNodeKind::Sphere); }},
  };
  // Each case starts from a fresh scene, so one change never hides another, and first checks that
  // two fingerprints of the same scene are equal.
  for (const auto& c : cases) {
    MarkedScene m;
    const auto before = m.scene.Fingerprint();
    EXPECT_EQ(m.scene.Fingerprint(), before) << c.name << ": the same scene hashes alike";
    c.change(m);
    EXPECT_NE(m.scene.Fingerprint(), before) << c.name;
  }
}

TEST(SceneFingerprint, KeepsWhatIsNotDrawn) {
  MarkedScene m;
  // With the marker tree hidden, the fingerprint must ignore everything below PointOfView.
  m.scene.PointOfView->Visible = false;
  const auto hidden = m.scene.Fingerprint();
  // Inside a hidden marker tree nothing shows; the same values written again change nothing.
  m.marker->Diffuse.R = 0.3f;
  m.scene.XYZGrid1.Visible = true;
  m.scene.Lighting = false;
  EXPECT_EQ(m.scene.Fingerprint(), hidden);
  // Names and tags are the window's, never drawn.
  m.scene.GLDummyCube2.Name = "renamed";
  m.scene.GLDummyCube2.Tag = 7;
  EXPECT_EQ(m.scene.Fingerprint(), hidden);
}

}  // namespace
