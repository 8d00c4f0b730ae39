#pragma once

struct EditorState;
class TGLActor;

// Sets the editor variables a freshly opened model gets: frame 0 and joint 0 current, RestPose
// a copy of frame 0 (empty without frames), one joint link per bone in the joint tree's
// pre-order (no markers), PreviewAnimation 1 and PlayingAnimation 0. FrameNameCounter and the
// other variables keep their values.
void SetUpOpenedState(const TGLActor& actor, EditorState& state);
