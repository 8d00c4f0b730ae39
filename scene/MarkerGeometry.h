#pragma once

#include "document/Geometry.h"

// Local matrix, relative to its joint's marker, of the bone cylinder between a joint and its
// parent joint: centred midway between the two, its y axis along the bone, placed as if aimed at
// the joint with sceneUp as the reference up direction and then pitched by 90 degrees. The
// arguments are the absolute (scene) matrices of the joint's and the parent's markers. A bone
// parallel to sceneUp still gets its y axis along the bone; a bone of zero length keeps the
// marker's axes.
TMatrix BoneCylinderMatrix(const TMatrix& jointAbsolute, const TMatrix& parentAbsolute,
                           const TAffineVector& sceneUp = {0, 1, 0});

// Distance between the origins of two absolute matrices.
float DistanceBetweenOrigins(const TMatrix& a, const TMatrix& b);
