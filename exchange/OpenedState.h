#pragma once

struct EditSession;
class TGLActor;

// Sets the editor variables a freshly opened model gets: frame 0 and joint 0 current, RestPose
// a copy of frame 0 (empty without frames), the bone id of every joint tree node in
// pre-order, PreviewAnimation 1 and PlayingAnimation 0. FrameNameCounter and the
// other variables keep their values.
void SetUpOpenedState(const TGLActor& actor, EditSession& state);
