#pragma once

#include "document/Geometry.h"

// A perspective camera looking from Position at Target with a fixed up vector. Plain maths, no
// OpenGL: the renderer and the navigation both use it.
struct SceneCamera {
  TAffineVector Position{50, 20, 5};
  TAffineVector Target{0, 0, 0};
  TAffineVector Up{0, 1, 0};
  float FocalLength = 50;
  float DepthOfView = 700;  // far clipping distance
  float NearPlane = 0.1f;

  // World to eye matrix (row vectors, p * View): the eye looks down its -z axis with y up. When
  // Up is parallel to the view direction another side direction is chosen; Position equal to
  // Target looks down the world's -z.
  TMatrix ViewMatrix() const;
  // Half the view's width and height at unit distance for a viewport of width x height pixels:
  // halfHeight is height / (2 * 9.6 * FocalLength), so a focal length that follows the window
  // height keeps the field of view; sizes below 1 and a FocalLength not above 0 count as 1.
  void HalfExtents(int width, int height, float& halfWidth, float& halfHeight) const;
  // Eye to clip matrix for a viewport of width x height pixels, spanning HalfExtents at unit
  // distance, with clip depth from NearPlane to DepthOfView.
  TMatrix ProjectionMatrix(int width, int height) const;
};
