#include "scene/Scene.h"

TMatrix SkeletonToSceneMatrix() {
  // Rows are the images of the skeleton's axes: x -> x, y -> -z, z -> y.
  TMatrix m;
  m.m[0] = {1, 0, 0, 0};
  m.m[1] = {0, 0, -1, 0};
  m.m[2] = {0, 1, 0, 0};
  m.m[3] = {0, 0, 0, 1};
  return m;
}

// Only what differs from the members' own start values is set here.
Scene::Scene() {
  DummyCube1.Name = "DummyCube1";
  DummyCube1.Visible = false;
  GroundAxis.Name = "GroundAxis";

  GLLightSource1.Position = {100, 100, 100};
  GLLightSource1.Ambient = {1, 1, 1, 1};
  GLLightSource1.Diffuse = {0.2f, 0.2f, 0.2f, 1};
  GLLightSource2.AttachedToCamera = true;
  GLLightSource2.Specular = {0.8f, 0.8f, 0.8f, 1};

  GLDummyCube2.Name = "GLDummyCube2";
  GLDummyCube2.SetMatrix(SkeletonToSceneMatrix());
  PointOfView = GLDummyCube2.AddChild(SceneNodeKind::DummyCube);
  PointOfView->Name = "PointOfView";
}
