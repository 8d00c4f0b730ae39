#pragma once

#include <array>
#include <cstdint>

#include "document/Geometry.h"
#include "scene/SceneCamera.h"
#include "scene/SceneNode.h"

class TGLActor;
class ImageMaterialLibrary;

// A light source; Position is absolute, or relative to the camera when AttachedToCamera.
struct SceneLight {
  TAffineVector Position{0, 0, 0};
  bool AttachedToCamera = false;
  TColorRGBA Ambient{0, 0, 0, 1};
  TColorRGBA Diffuse{1, 1, 1, 1};
  TColorRGBA Specular{0, 0, 0, 1};
  float ConstantAttenuation = 1;
  float SpotCutOff = 180;
};

// The ground grid: lines parallel to x at z = ZMin, ZMin + Step, ... ZMax from x = XMin to XMax,
// and lines parallel to z at x = XMin ... XMax from z = ZMin to ZMax, in the plane y = 0 of the
// grid's own frame, which sits at Position.
struct SceneGrid {
  bool Visible = true;
  TAffineVector Position{0, -18, 0};
  TColorRGBA LineColor{0.251f, 0.502f, 0.502f, 1};
  float XMin = -20, XMax = 20, ZMin = -28, ZMax = 28, Step = 4;
};

// The earth-like sky backdrop and its settings.
struct SceneSkyDome {
  bool Visible = false;
  float SunElevation = 30;
  float Turbidity = 20;
  TColorRGBA SunZenithColor{1, 1, 1, 0.01f};
  TColorRGBA SunDawnColor{1, 1, 0.75f, 0.01f};
  TColorRGBA HazeColor{0.9f, 0.95f, 1, 1};
  TColorRGBA SkyColor{0.45f, 0.65f, 1, 0.9f};
  TColorRGBA NightColor{0, 0, 0, 1};
  TColorRGBA DeepColor{0.753f, 0.847f, 0.98f, 1};
  int Slices = 48;
  int Stacks = 24;
  TAffineVector Direction{0, 1, 0};
  TAffineVector Up{-0.7071f, 0, -0.7071f};
};

// Maps a skeleton point (x, y, z) to the scene point (x, z, -y), so the file's z axis points up.
TMatrix SkeletonToSceneMatrix();

// Everything the viewport shows, at its start state. The scene holds no document data: it draws
// the actor it is handed.
class Scene {
 public:
  // The start state: camera, target, grid, ground axes, lights, hidden sky dome, marker parent.
  Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  SceneCamera Camera;         // GLCamera1, aimed at DummyCube1's position
  SceneNode DummyCube1;       // invisible camera target
  SceneGrid XYZGrid1;         // the ground grid, 18 below the origin
  SceneNode GroundAxis;       // axes at the ground origin, hidden axes at start
  SceneSkyDome EarthSkyDome;  // hidden at start; drawn behind everything when shown
  SceneLight GLLightSource1;  // fixed light: white ambient, dim diffuse
  SceneLight GLLightSource2;  // attached to the camera
  // Parent of the joint-marker tree, oriented like the actor; PointOfView is its only child.
  SceneNode GLDummyCube2;
  SceneNode* PointOfView = nullptr;

  // The roots of the node trees, in the order they are drawn: the ground axes, the camera
  // target and the marker parent. Drawing and picking both walk these, so whatever is drawn can
  // be picked.
  std::array<SceneNode*, 3> NodeRoots() { return {&GroundAxis, &DummyCube1, &GLDummyCube2}; }
  std::array<const SceneNode*, 3> NodeRoots() const {
    return {&GroundAxis, &DummyCube1, &GLDummyCube2};
  }

  // The actor drawn skinned and textured (its ShownMeshes()) with ActorMatrix; none draws
  // nothing. The renderer uploads a new pose only when it finds Changed() set and prepares it
  // itself, so code that calls PrepareForDrawing before a frame must call NotifyChanged
  // afterwards.
  TGLActor* Actor = nullptr;
  // Textures by face group material name; none, or a null image, draws the group white.
  const ImageMaterialLibrary* Materials = nullptr;
  TMatrix ActorMatrix = SkeletonToSceneMatrix();  // the actor's model matrix
  bool ActorVisible = true;  // false draws neither the actor nor its skeleton overlay
  // Bump whenever Actor's meshes or Materials are replaced or rebuilt (a document was loaded or
  // cleared): the renderer then rebuilds the actor's index buffers and textures. Pose changes
  // need no bump, the actor's Changed() flag covers them.
  int ActorGeneration = 0;

  TColorRGBA BackgroundColor{192 / 255.0f, 192 / 255.0f, 192 / 255.0f, 1};  // silver
  // Off: every surface shows its own colour (and texture) unlit. On: the two lights shade it.
  bool Lighting = false;
  // Length of shown axes to each side of their origin.
  float AxesLength = 700;

  // A hash of everything drawn except the actor's pose and mesh data (the actor's Changed() and
  // ActorGeneration cover those): camera, lights, grid, sky dome, background, lighting, every
  // shown node, the actor's visibility, skeleton overlay, matrix, meshes and materials. Equal
  // fingerprints mean an equal picture, so a viewer compares it with the one it last drew to
  // redraw after any change, however it was made. Costs a few hundred bytes per shown node.
  std::uint64_t Fingerprint() const;
};
