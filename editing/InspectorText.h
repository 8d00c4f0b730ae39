#pragma once

#include <string>

#include "document/Geometry.h"

// The texts the inspector and the status bar show. Numbers always carry a point, whatever the
// user's locale; names are 8-bit texts taken as they are.

// "Frame: %3d (%d-%d)": the shown frame and the range of the document's frames.
std::string FrameText(int frame, int lastFrame);

// The two-line joint caption: " Frame: \t%3d  \"frame line\"\r\n Joint: \t%3d  \"joint name\"".
std::string InspectorCaption(int frame, const std::string& frameLine, int boneId,
                             const std::string& jointName);

// The status panel's joint text, "Joint: %d \"%s\" Position: %.6f %.6f %.6f Rotation: %.6f %.6f
// %.6f", with every comma (also one in the joint's name) turned into a point.
std::string JointStatusText(int boneId, const std::string& jointName, const TAffineVector& position,
                            const TAffineVector& rotation);
