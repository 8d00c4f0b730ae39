#pragma once

#include <optional>

#include "timeline/FrameCommands.h"

class TGLActor;
struct EditSession;

// Largest number of in-between frames one command inserts.
inline constexpr int kMaxMiddleFrames = 200;

// A requested in-between count limited to 1..200: a menu item's count, and the custom prompt's
// start value from its stored count (which the prompt's accepted answer replaces).
int LimitMiddleFrameCount(int count);

// True when a frame follows the selected line, the only case in which the command asks anything.
bool CanAddMiddleFrames(const TGLActor& actor, int selectedLine);

// What AddMiddleFrames may change: the frame at selectedLine, after which the frames go in.
EditScope InBetweenScope(const TGLActor& actor, int selectedLine);

// Inserts count (limited to 1..200) frames after the selected frame s, each named by
// NextFrameName from line s with "mid". Frame s + j takes the rotations R(s) + e * (R(t) - R(s))
// towards the frame t that followed s, with e = (j / (count + 1))^k eased by the speeding-up
// answer (no answer, a cancelled prompt: linear), the root position moving linearly and the other
// positions copied from s; each angle is blended as a plain number, never wrapped. An answer is
// kept as MiddleSpeedingUp. Animation 0 grows by count; line s stays selected and CurrentFrame
// unchanged, and a stopped actor is put back on CurrentFrame. Without a following frame nothing
// happens.
EditResult AddMiddleFrames(TGLActor& actor, EditSession& state, int selectedLine, int count,
                                   std::optional<int> speedingUp);
