// Picking: which object is drawn nearest under a few pixels of the viewport. An id pass draws
// every pickable object in a flat colour encoding its number into a framebuffer covering only
// the picked square, then reads the colours and depths back.
#include <QOpenGLFramebufferObject>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "document/Actor.h"
#include "scene/Scene.h"
#include "scene/SceneRenderer.h"

namespace {

// The side is in logical pixels; Pick scales it by the device pixel ratio.
constexpr int kPickSize = 2;  // side of the picked square, in logical pixels
// The clear colour decodes to kNothing. The actor is 1, and nodes take ids from 2 in the order
// they are drawn.
constexpr uint32_t kNothing = 0;
constexpr uint32_t kActorId = 1;
constexpr uint32_t kFirstNodeId = 2;

QVector4D IdColor(uint32_t id) {
  // The id packs into red, green and blue, low byte first, e.g. id 258 becomes (2, 1, 0) / 255.
  return {float(id & 0xFF) / 255, float((id >> 8) & 0xFF) / 255, float((id >> 16) & 0xFF) / 255, 1};
}

// Widens the square of side kPickSize centred on client point (x, y) to the whole clip space
// (row vectors: applied after the projection).
TMatrix PickMatrix(int x, int y, int logicalWidth, int logicalHeight) {
  // Scaling by size / kPickSize stretches the square across clip space. For width 800 the scale is
  // 400, and x = 400 gives centreX 0, so there is no shift.
  const float scaleX = float(logicalWidth) / kPickSize;
  const float scaleY = float(logicalHeight) / kPickSize;
  const float centreX = 2 * float(x) / float(logicalWidth) - 1;
  const float centreY = 1 - 2 * float(y) / float(logicalHeight);
  TMatrix pick = TMatrix::Identity();
  pick.m[0][0] = scaleX;
  pick.m[1][1] = scaleY;
  pick.m[3][0] = -centreX * scaleX;
  pick.m[3][1] = -centreY * scaleY;
  return pick;
}

}  // namespace

const SceneNode* SceneRenderer::Pick(const Scene& scene, int x, int y, int logicalWidth,
                                     int logicalHeight, double devicePixelRatio) {
  if (!initialized_ || logicalWidth < 1 || logicalHeight < 1) return nullptr;
  // In device pixels: a ratio of 1.5 gives 3, and the result never drops below kPickSize.
  const int side = std::max(kPickSize, int(std::lround(kPickSize * devicePixelRatio)));
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::Depth);
  format.setInternalTextureFormat(GL_RGBA8);
  QOpenGLFramebufferObject target(side, side, format);
  if (!target.isValid() || !target.bind()) return nullptr;

  Frame frame;
  frame.pixelWidth = side;
  frame.pixelHeight = side;
  frame.view = scene.Camera.ViewMatrix();
  // The pick matrix comes last because row vectors apply matrices left to right.
  frame.viewProjection = frame.view * scene.Camera.ProjectionMatrix(logicalWidth, logicalHeight) *
                         PickMatrix(x, y, logicalWidth, logicalHeight);
  frame.eye = scene.Camera.Position;

  glViewport(0, 0, side, side);
  // Cleared to id 0 and the farthest depth, so empty pixels never win.
  glClearColor(0, 0, 0, 0);
  glClearDepth(1);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Blending and dithering would alter id colours; without culling, back faces can be picked too.
  glDisable(GL_BLEND);
  glDisable(GL_DITHER);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);

  SetSurfaceUniforms(scene, frame);
  // Unlit, so the colour uniform reaches the framebuffer unchanged.
  surfaceProgram_.setUniformValue(surfaceUniforms_.lighting, false);
  // The actor blocks what lies behind it, as drawn in the last frame.
  if (scene.Actor && scene.ActorVisible && ActorLayoutCurrent(scene)) {
    SetModel(scene.ActorMatrix);
    surfaceProgram_.setUniformValue(surfaceUniforms_.color, IdColor(kActorId));
    for (const auto& mesh : actorMeshes_) {
      if (!mesh->vao.isCreated()) continue;
      mesh->vao.bind();
      for (const auto& group : mesh->layout.Groups())
        if (group.Count > 0)
          glDrawElements(GL_TRIANGLES, GLsizei(group.Count), GL_UNSIGNED_INT,
                         reinterpret_cast<const void*>(group.First * sizeof(uint32_t)));
      mesh->vao.release();
    }
  }
  std::vector<const SceneNode*> nodes;
  const auto draw = [&](const SceneNode& node, const TMatrix& absolute) {
    TMatrix model;
    ShapeMesh* mesh = ShapeFor(node, absolute, model);
    if (!mesh) return;
    // Recorded before drawing, so id - kFirstNodeId indexes nodes.
    nodes.push_back(&node);
    SetModel(model);
    surfaceProgram_.setUniformValue(surfaceUniforms_.color,
                                    IdColor(kFirstNodeId + uint32_t(nodes.size() - 1)));
    mesh->vao.bind();
    glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    mesh->vao.release();
  };
  const TMatrix identity = TMatrix::Identity();
  // The same roots and walk as drawing, so what is drawn can be picked.
  for (const SceneNode* root : scene.NodeRoots())
    ForEachShownNode(*root, identity, draw);
  surfaceProgram_.release();

  std::vector<uint8_t> colors(size_t(side * side) * 4);
  std::vector<float> depths(size_t(side * side));
  // Rows are packed tightly to match the buffer sizes above.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, colors.data());
  glReadPixels(0, 0, side, side, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
  target.release();
  glEnable(GL_DITHER);
  RIGMORA_GL_CHECK(*this);

  uint32_t nearest = kNothing;
  float nearestDepth = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < depths.size(); ++i) {
    const uint32_t id =
        colors[i * 4] | uint32_t(colors[i * 4 + 1]) << 8 | uint32_t(colors[i * 4 + 2]) << 16;
    // The smallest depth wins; on a tie the earlier pixel stays.
    if (id != kNothing && depths[i] < nearestDepth) {
      nearest = id;
      nearestDepth = depths[i];
    }
  }
  // The actor's id only blocks what lies behind it and returns nullptr, as does an id matching no
  // drawn node.
  if (nearest < kFirstNodeId || nearest - kFirstNodeId >= nodes.size()) return nullptr;
  return nodes[nearest - kFirstNodeId];
}
