/*
 * Builds the viewport's start scene and reduces everything that affects its picture to one 64-bit
 * hash. Hasher feeds the raw bytes of each value into a TByteHash. Fingerprint visits camera, node
 * trees, grid, sky dome, lights, actor state and display settings in a fixed order, so equal
 * fields in equal states give equal hashes. SkeletonToSceneMatrix orients both the marker parent
 * and, by default, the actor.
 */
#include "scene/Scene.h"

#include <cstddef>
#include <vector>

#include "document/Actor.h"
#include "document/ByteHash.h"

namespace {

// The scene's values added member by member to a TByteHash.
class Hasher {
 public:
  void Bytes(const void* data, std::size_t size) { hash_.Add(data, size); }
  template <class T>
  void Add(const T& value) {
    // Hashes the object's bytes. Floats count by bit pattern, so 0.0 and -0.0 differ, and pointers
    // count by address.
    Bytes(&value, sizeof value);
  }
  // Narrowed to one byte, so only 0 or 1 enters the hash.
  void Add(bool value) { Add(static_cast<unsigned char>(value)); }
  // Member by member, so any padding inside the struct stays out of the hash.
  void Add(const TAffineVector& v) {
    Add(v.X);
    Add(v.Y);
    Add(v.Z);
  }
  void Add(const TColorRGBA& c) {
    Add(c.R);
    Add(c.G);
    Add(c.B);
    Add(c.A);
  }
  void Add(const TMatrix& matrix) {
    for (const auto& row : matrix.m) Bytes(row.data(), row.size() * sizeof(float));
  }
  void Add(const SceneLight& light) {
    Add(light.Position);
    Add(light.AttachedToCamera);
    Add(light.Ambient);
    Add(light.Diffuse);
    Add(light.Specular);
    Add(light.ConstantAttenuation);
    Add(light.SpotCutOff);
  }
  // The node and everything shown below it; a hidden node adds only that it is hidden.
  void AddTree(const SceneNode& root) {
    // An explicit stack instead of recursion, so tree depth does not touch the call stack.
    std::vector<const SceneNode*> pending{&root};
    while (!pending.empty()) {
      const SceneNode& node = *pending.back();
      pending.pop_back();
      Add(node.Visible);
      // Changes below a hidden node leave the hash alone.
      if (!node.Visible) continue;
      Add(static_cast<int>(node.Kind()));
      Add(node.Matrix());
      Add(node.ShowAxes);
      Add(node.Diffuse);
      Add(node.Radius);
      Add(node.Scale);
      Add(node.Slices);
      Add(node.Stacks);
      Add(node.TopRadius);
      Add(node.BottomRadius);
      Add(node.Height);
      // The child count separates trees whose flattened node sequences would otherwise match.
      Add(node.ChildCount());
      // Pushed last to first, so children pop in order and the walk stays pre-order.
      for (int i = node.ChildCount() - 1; i >= 0; --i) pending.push_back(node.Child(i));
    }
  }
  std::uint64_t Value() const { return hash_.Value(); }

 private:
  TByteHash hash_;
};

}  // namespace

TMatrix SkeletonToSceneMatrix() {
  // Rows are the images of the skeleton's axes: x -> x, y -> -z, z -> y.
  TMatrix m;
  m.m[0] = {1, 0, 0, 0};
  m.m[1] = {0, 0, -1, 0};
  m.m[2] = {0, 1, 0, 0};
  // The last row keeps the origin fixed: no translation.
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
  // GLDummyCube2 owns the new node; PointOfView only points at it.
  GLDummyCube2.SetMatrix(SkeletonToSceneMatrix());
  PointOfView = GLDummyCube2.AddChild(SceneNodeKind::DummyCube);
  PointOfView->Name = "PointOfView";
}

std::uint64_t Scene::Fingerprint() const {
  Hasher h;
  h.Add(Camera.Position);
  h.Add(Camera.Target);
  h.Add(Camera.Up);
  h.Add(Camera.FocalLength);
  h.Add(Camera.DepthOfView);
  h.Add(Camera.NearPlane);
  // DummyCube1 starts hidden, so until shown it adds only its false flag.
  h.AddTree(DummyCube1);
  h.Add(XYZGrid1.Visible);
  // Grid settings count only while the grid is visible.
  if (XYZGrid1.Visible) {
    h.Add(XYZGrid1.Position);
    h.Add(XYZGrid1.LineColor);
    for (const float bound : {XYZGrid1.XMin, XYZGrid1.XMax, XYZGrid1.ZMin, XYZGrid1.ZMax})
      h.Add(bound);
    h.Add(XYZGrid1.Step);
  }
  h.AddTree(GroundAxis);
  const SceneSkyDome& dome = EarthSkyDome;
  h.Add(dome.Visible);
  if (dome.Visible) {
    h.Add(dome.SunElevation);
    h.Add(dome.Turbidity);
    for (const TColorRGBA& color : {dome.SunZenithColor, dome.SunDawnColor, dome.HazeColor,
                                    dome.SkyColor, dome.NightColor, dome.DeepColor})
      h.Add(color);
    h.Add(dome.Slices);
    h.Add(dome.Stacks);
    h.Add(dome.Direction);
    h.Add(dome.Up);
  }
  h.Add(GLLightSource1);
  h.Add(GLLightSource2);
  h.AddTree(GLDummyCube2);
  // The address, so handing over a different actor object changes the hash.
  h.Add(Actor);
  h.Add(ActorVisible);
  if (Actor) h.Add(Actor->OverlaySkeleton);
  if (Actor && ActorVisible) {
    // The count goes first so mesh lists of different lengths cannot run together.
    h.Add(Actor->ShownMeshes().size());
    // Mesh addresses only; rebuilt mesh data is signalled through ActorGeneration instead.
    for (const auto& mesh : Actor->ShownMeshes()) h.Add(mesh.get());
    h.Add(Materials);
    h.Add(ActorMatrix);
    h.Add(ActorGeneration);
  }
  h.Add(BackgroundColor);
  h.Add(Lighting);
  h.Add(AxesLength);
  return h.Value();
}
