#pragma once

#include <string>

class TGLActor;
class TSkeletonFrameList;
class TTextBuffer;

// What unsaved edits to the frames would cost, for the question before they are dropped: the
// files the frames were read from, in order, e.g. "the animation (model.smd, walk.smd)"; at most
// three are named ("... and 2 more"); frames naming no file count as "new frames".
std::string UnsavedAnimationText(const TSkeletonFrameList& frames);

// Appends the document's SMD text to out as "Save animation as" writes it: nodes and every frame
// (renumbered from 0), and with withModel also the triangles in the pose now shown (the model's
// own, not those of its other body parts). Without the
// model the text ends with the skeleton block's "end", exactly what cutting the whole text at its
// first "triangles" line would leave. Throws EDocumentError when no format is registered for
// fileName's extension.
void AnimationText(TGLActor& actor, const std::string& fileName, bool withModel, TTextBuffer& out);

// Save1Click's document part: writes AnimationText to fileName in one piece through a temporary
// file renamed over it, so the old file is replaced only by a complete new one. The document is
// left as it was. Throws EDocumentError when the file cannot be written (the old one stays).
void SaveAnimation(TGLActor& actor, const std::string& fileName, bool withModel);
