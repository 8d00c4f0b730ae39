#pragma once

#include <QOpenGLBuffer>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QOpenGLVertexArrayObject>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "document/Geometry.h"
#include "scene/ActorMeshBuffers.h"

class Scene;
class SceneNode;
class TGLActor;
class TSkeletonMeshObject;
class ImageMaterialLibrary;
struct TColorRGBA;

// Reports any pending OpenGL error with the place that found it (debug builds only).
void ReportGlErrors(QOpenGLFunctions_3_3_Core& gl, const char* file, int line);
#ifndef NDEBUG
#define RIGMORA_GL_CHECK(gl) ReportGlErrors((gl), __FILE__, __LINE__)
#else
#define RIGMORA_GL_CHECK(gl) ((void)0)
#endif

// Draws a Scene with OpenGL 3.3 core: background, sky dome, grid, the skinned textured actor,
// the marker tree, shown axes and the skeleton overlay. Every call needs the context it was
// initialised in to be current.
class SceneRenderer : protected QOpenGLFunctions_3_3_Core {
 public:
  SceneRenderer() = default;
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;
  // Frees what Release has not; the context must be current then.
  ~SceneRenderer();

  // Resolves the 3.3 core functions and builds the shaders; false (with a warning) when the
  // context cannot provide them, after which Render draws nothing.
  bool Initialize();
  // Draws the scene into the bound framebuffer of pixelWidth x pixelHeight device pixels; the
  // projection follows the logical size. Prepares the actor's pose when it changed.
  void Render(Scene& scene, int pixelWidth, int pixelHeight, int logicalWidth, int logicalHeight);
  // Frees every OpenGL object; safe to call more than once.
  void Release();
  // The sphere or cylinder drawn nearest to the viewer in the 2 x 2-pixel square centred on
  // client point (x, y) of a logicalWidth x logicalHeight viewport; nullptr when nothing is
  // drawn there or the actor is nearest. Draws the actor's last uploaded pose and the shown
  // shapes in flat id colours into a small framebuffer of its own (ScenePick.cpp), leaving the
  // context's default framebuffer bound.
  const SceneNode* Pick(const Scene& scene, int x, int y, int logicalWidth, int logicalHeight,
                        double devicePixelRatio);

 private:
  // One drawable mesh of positions and normals with triangle indices.
  struct ShapeMesh {
    QOpenGLVertexArrayObject vao;
    QOpenGLBuffer vertices{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer indices{QOpenGLBuffer::IndexBuffer};
    int indexCount = 0;
  };
  // One of the actor's mesh objects on the GPU.
  struct ActorMesh {
    const TSkeletonMeshObject* source = nullptr;
    ActorMeshBuffers layout;
    QOpenGLVertexArrayObject vao;
    QOpenGLBuffer posed{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer texCoords{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer indices{QOpenGLBuffer::IndexBuffer};
  };
  // Per-frame values every pass shares.
  struct Frame {
    TMatrix view;
    TMatrix viewProjection;
    TAffineVector eye;
    TAffineVector lightPosition[2];
    int pixelWidth = 1, pixelHeight = 1;
  };

  void DrawSkyDome(const Scene& scene, const Frame& frame, int logicalWidth, int logicalHeight);
  void DrawGrid(const Scene& scene, const Frame& frame);
  void DrawActor(Scene& scene, const Frame& frame);
  void DrawNodes(const Scene& scene, const Frame& frame);
  void DrawSkeletonOverlay(const Scene& scene, const Frame& frame);
  // Draws vertices of kLineFloats floats each with the line program.
  void DrawLineVertices(const Frame& frame, GLenum mode, const std::vector<float>& vertices,
                        int stipple, float pointSize);

  bool ActorLayoutCurrent(const Scene& scene) const;
  void RebuildActor(const Scene& scene);
  void DestroyActorMeshes();
  void UploadTexture(const std::string& name, const ImageMaterialLibrary* materials);
  void SetSurfaceUniforms(const Scene& scene, const Frame& frame);
  void SetModel(const TMatrix& model);
  // Points attributes 0 (position) and 1 (normal) of the bound vertex array at the bound buffer,
  // ActorMeshBuffers::kPositionNormalFloats floats per vertex.
  void SetPositionNormalAttributes();
  // The mesh a sphere or cylinder is drawn with and its model matrix; nullptr for any other node.
  ShapeMesh* ShapeFor(const SceneNode& node, const TMatrix& absolute, TMatrix& model);
  ShapeMesh& SphereMesh(int slices, int stacks);
  ShapeMesh& CylinderMesh(int slices, int stacks, float topRadius, float bottomRadius);
  void UploadShape(ShapeMesh& mesh, const std::vector<float>& vertices,
                   const std::vector<uint32_t>& indices);

  bool initialized_ = false;
  // Uniform locations of the three programs, looked up once by Initialize.
  struct {
    int model = -1, normalMatrix = -1, viewProjection = -1, color = -1;
    int lighting = -1, eye = -1, textured = -1, modulate = -1;
    int lightPosition[2] = {-1, -1}, lightAmbient[2] = {-1, -1}, lightDiffuse[2] = {-1, -1},
        lightSpecular[2] = {-1, -1};
  } surfaceUniforms_;
  struct {
    int viewProjection = -1, viewport = -1, pointSize = -1, stipple = -1;
  } lineUniforms_;
  struct {
    int forward = -1, right = -1, up = -1, domeUp = -1, sunDirection = -1, haze = -1;
    int sunZenithColor = -1, sunDawnColor = -1, hazeColor = -1, skyColor = -1, nightColor = -1,
        deepColor = -1;
  } skyUniforms_;
  QOpenGLShaderProgram surfaceProgram_;
  QOpenGLShaderProgram lineProgram_;
  QOpenGLShaderProgram skyProgram_;
  QOpenGLVertexArrayObject lineVao_;
  QOpenGLBuffer lineBuffer_{QOpenGLBuffer::VertexBuffer};
  QOpenGLVertexArrayObject skyVao_;

  std::map<std::pair<int, int>, std::unique_ptr<ShapeMesh>> spheres_;
  std::map<std::tuple<int, int, float, float>, std::unique_ptr<ShapeMesh>> cylinders_;

  std::vector<std::unique_ptr<ActorMesh>> actorMeshes_;
  std::map<std::string, std::unique_ptr<QOpenGLTexture>> textures_;
  const TGLActor* builtActor_ = nullptr;
  const ImageMaterialLibrary* builtMaterials_ = nullptr;
  int builtGeneration_ = 0;

  // Reused from frame to frame so drawing allocates only while they grow.
  std::vector<float> lineVertices_;
  std::vector<float> pointVertices_;
  std::vector<TAffineVector> overlayJoints_;
  std::vector<TAffineVector> overlayBones_;
};
