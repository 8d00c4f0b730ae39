/*
 * Draws a Scene with OpenGL 3.3 core: a sky dome, a ground grid, the actor's meshes, sphere and
 * cylinder nodes with optional axes, and a skeleton overlay. Initialize compiles three shader
 * programs (surface, line, sky) and caches their uniform locations. Render does nothing until that
 * has succeeded. For each frame it builds a Frame of matrices, eye and light positions that every
 * Draw method reads. Actor meshes are uploaded once per layout and afterwards only their posed
 * positions and normals are rewritten. Sphere and cylinder meshes are cached by tessellation, and
 * grid, axes and skeleton vertices share one streamed line buffer that is refilled on each draw.
 */
#include "scene/SceneRenderer.h"

#include <QDebug>
#include <QImage>
#include <QOpenGLContext>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/Actor.h"
#include "images/ImageMaterialLibrary.h"
#include "scene/Scene.h"
#include "support/OpenTrace.h"

namespace {

// Matrices are stored by rows for row vectors (p * M). Handed to OpenGL as they are, column-major
// reading transposes them, which is exactly the matrix for column vectors (M^T * p), so the
// shaders multiply matrix * vector with no further transposes.
const char* const kSurfaceVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vTexCoord;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vTexCoord = aTexCoord;
  gl_Position = uViewProjection * world;
}
)";

// Unlit: the colour times the texture. Lit: Blinn-Phong per fragment with two point lights,
// lighting both sides of a surface (the normal is turned towards the eye).
const char* const kSurfaceFragmentShader = R"(#version 330 core
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vTexCoord;
uniform vec4 uColor;
uniform vec4 uAmbient;
uniform vec4 uSpecular;
uniform float uShininess;
uniform bool uTextured;
uniform bool uModulate;
uniform sampler2D uTexture;
uniform bool uLighting;
uniform vec3 uEye;
uniform vec3 uLightPosition[2];
uniform vec4 uLightAmbient[2];
uniform vec4 uLightDiffuse[2];
uniform vec4 uLightSpecular[2];
out vec4 fragColor;
void main() {
  vec4 texel = uTextured ? texture(uTexture, vTexCoord) : vec4(1.0);
  if (!uLighting) {
    fragColor = vec4(uColor.rgb * texel.rgb, uColor.a * texel.a);
    return;
  }
  vec3 toEye = normalize(uEye - vWorldPosition);
  vec3 n = length(vNormal) > 1e-12 ? normalize(vNormal) : toEye;
  if (dot(n, toEye) < 0.0) n = -n;
  vec3 lit = vec3(0.0);
  vec3 highlight = vec3(0.0);
  for (int i = 0; i < 2; ++i) {
    vec3 toLight = normalize(uLightPosition[i] - vWorldPosition);
    float diffuse = max(dot(n, toLight), 0.0);
    lit += uLightAmbient[i].rgb * uAmbient.rgb + uLightDiffuse[i].rgb * uColor.rgb * diffuse;
    if (diffuse > 0.0) {
      vec3 halfway = normalize(toLight + toEye);
      highlight += uLightSpecular[i].rgb * uSpecular.rgb *
                   pow(max(dot(n, halfway), 0.0), uShininess);
    }
  }
  vec3 rgb = uTextured ? (uModulate ? lit * texel.rgb : texel.rgb) : lit;
  fragColor = vec4(min(rgb + highlight, vec3(1.0)), uColor.a * texel.a);
}
)";

// Lines and points in world space. Each vertex also carries the other end of its line, so the
// line's major axis on screen is known for stippling; the homogeneous difference avoids dividing
// by a w that may be zero or negative for ends behind the eye.
const char* const kLineVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aOther;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec2 uViewport;
uniform float uPointSize;
out vec4 vColor;
flat out int vAlongX;
void main() {
  vec4 a = uViewProjection * vec4(aPosition, 1.0);
  vec4 b = uViewProjection * vec4(aOther, 1.0);
  vec2 d = (a.xy * b.w - b.xy * a.w) * uViewport;
  vAlongX = abs(d.x) >= abs(d.y) ? 1 : 0;
  vColor = aColor;
  gl_PointSize = uPointSize;
  gl_Position = a;
}
)";

// The stipple pattern holds one bit per pixel along the line's major screen axis, lowest bit
// first, as line stippling counted it.
const char* const kLineFragmentShader = R"(#version 330 core
in vec4 vColor;
flat in int vAlongX;
uniform int uStipple;
out vec4 fragColor;
void main() {
  float along = vAlongX == 1 ? gl_FragCoord.x : gl_FragCoord.y;
  int bit = int(floor(along)) & 15;
  if (((uStipple >> bit) & 1) == 0) discard;
  fragColor = vColor;
}
)";

// One triangle covering the viewport; the fragment shader turns each pixel into a view
// direction and shades the dome from the horizon to the zenith, with a glow around the sun.
const char* const kSkyVertexShader = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = corner;
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// Each elevation band blends over a smoothstep. With uHaze 0.3 and elevation 0.15, smoothstep(0,
// 0.3, 0.15) is 0.5, so that pixel lies halfway from haze to sky. The glow power of 64 narrows the
// sun: 10 degrees off the sun the dot is about 0.985, and 0.985^64 is about 0.38.
const char* const kSkyFragmentShader = R"(#version 330 core
in vec2 vNdc;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uDomeUp;
uniform vec3 uSunDirection;
uniform float uHaze;
uniform vec4 uSunZenithColor;
uniform vec4 uSunDawnColor;
uniform vec4 uHazeColor;
uniform vec4 uSkyColor;
uniform vec4 uNightColor;
uniform vec4 uDeepColor;
out vec4 fragColor;
void main() {
  vec3 direction = normalize(uForward + vNdc.x * uRight + vNdc.y * uUp);
  float elevation = dot(direction, uDomeUp);
  vec3 rgb;
  if (elevation >= 0.0) {
    rgb = mix(uHazeColor.rgb, uSkyColor.rgb, smoothstep(0.0, uHaze, elevation));
    rgb = mix(rgb, uDeepColor.rgb, smoothstep(uHaze, 1.0, elevation));
  } else {
    rgb = mix(uHazeColor.rgb, uNightColor.rgb, smoothstep(0.0, uHaze, -elevation));
  }
  float sunHeight = clamp(dot(uSunDirection, uDomeUp), 0.0, 1.0);
  vec3 sun = mix(uSunDawnColor.rgb, uSunZenithColor.rgb, sunHeight);
  float glow = pow(max(dot(direction, uSunDirection), 0.0), 64.0);
  fragColor = vec4(mix(rgb, sun, glow), 1.0);
}
)";

// Ten floats give a stride of 40 bytes, and attributes 0, 1 and 2 start at offsets 0, 12 and 24
// bytes.
constexpr int kLineFloats = 10;  // position, other end, colour
// All 16 bits are set, so the line fragment shader never discards and the line is drawn unbroken.
constexpr int kSolid = 0xFFFF;
// The pattern's low bits run 0,0,1,1 repeating, so along the major axis two pixels are skipped and
// two drawn: dashes and gaps of two pixels each.
constexpr int kAxesStipple = 0xCCCC;
constexpr float kPi = std::numbers::pi_v<float>;
// x red, y green, z blue: full on the positive half, half intensity on the negative one.
const TColorRGBA kAxisColors[3][2] = {{{1, 0, 0, 1}, {0.5f, 0, 0, 1}},
                                      {{0, 1, 0, 1}, {0, 0.5f, 0, 1}},
                                      {{0, 0, 1, 1}, {0, 0, 0.5f, 1}}};

// Diagonal scale. Callers multiply it on the left of an absolute matrix (row vectors), so it
// scales in the node's local frame before placement.
TMatrix Scaling(float x, float y, float z) {
  TMatrix m = TMatrix::Identity();
  m.m[0][0] = x;
  m.m[1][1] = y;
  m.m[2][2] = z;
  return m;
}

// Plain member-wise conversions for Qt's uniform setters. Colours keep their alpha.
QVector3D ToQt(const TAffineVector& v) { return {v.X, v.Y, v.Z}; }
QVector4D ToQt(const TColorRGBA& c) { return {c.R, c.G, c.B, c.A}; }

// Writes one vertex in the kLineFloats layout that the line VAO's attribute pointers expect:
// position, then the other end, then RGBA.
void AppendVertex(std::vector<float>& out, const TAffineVector& p, const TAffineVector& other,
                  const TColorRGBA& color) {
  out.insert(out.end(),
             {p.X, p.Y, p.Z, other.X, other.Y, other.Z, color.R, color.G, color.B, color.A});
}

// Each end records the other as aOther. The two screen differences are then negatives of each
// other with equal magnitudes, so both vertices pick the same major axis for the flat vAlongX.
void AppendLine(std::vector<float>& out, const TAffineVector& a, const TAffineVector& b,
                const TColorRGBA& color) {
  AppendVertex(out, a, b, color);
  AppendVertex(out, b, a, color);
}

// Unit sphere: positions double as normals.
void SphereGeometry(int slices, int stacks, std::vector<float>& vertices,
                    std::vector<uint32_t>& indices) {
  // Rows run from phi 0 (y = 1) to phi pi (y = -1). Each row repeats its first vertex at theta
  // 2*pi, and each pole is repeated per slice, giving (stacks+1)*(slices+1) vertices. With slices
  // 3 and stacks 2 that is 12 vertices and 36 indices.
  for (int i = 0; i <= stacks; ++i) {
    const float phi = kPi * float(i) / float(stacks);
    const float y = std::cos(phi), r = std::sin(phi);
    for (int j = 0; j <= slices; ++j) {
      const float theta = 2 * kPi * float(j) / float(slices);
      const float x = r * std::cos(theta), z = r * std::sin(theta);
      vertices.insert(vertices.end(), {x, y, z, x, y, z});
    }
  }
  for (int i = 0; i < stacks; ++i)
    for (int j = 0; j < slices; ++j) {
      // a is column j of row i and b is the same column one row down. The quad a, a+1, b, b+1
      // becomes two triangles.
      const uint32_t a = uint32_t(i * (slices + 1) + j), b = a + uint32_t(slices + 1);
      indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
}

// Height 1 centred on the origin along y, radii as given; closed with a disc at each end.
void CylinderGeometry(int slices, int stacks, float top, float bottom, std::vector<float>& vertices,
                      std::vector<uint32_t>& indices) {
  // t goes from 0 at the bottom (y = -0.5) to 1 at the top (y = 0.5), with the radius interpolated
  // linearly between the two ends.
  for (int i = 0; i <= stacks; ++i) {
    const float t = float(i) / float(stacks);
    const float y = t - 0.5f, r = bottom + (top - bottom) * t;
    for (int j = 0; j <= slices; ++j) {
      const float theta = 2 * kPi * float(j) / float(slices);
      const float c = std::cos(theta), s = std::sin(theta);
      // The side normal is left unnormalised; the shader normalises it. Its y of bottom - top
      // tilts a cone's normal: with top 0 and bottom 1 it is (c, 1, s), leaning upward. Equal
      // radii give a horizontal normal.
      vertices.insert(vertices.end(), {r * c, y, r * s, c, bottom - top, s});
    }
  }
  for (int i = 0; i < stacks; ++i)
    for (int j = 0; j < slices; ++j) {
      const uint32_t a = uint32_t(i * (slices + 1) + j), b = a + uint32_t(slices + 1);
      indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  // The end at -0.5 is the bottom. A zero radius, such as a cone's tip, gets no cap.
  for (const float end : {-0.5f, 0.5f}) {
    const float r = end < 0 ? bottom : top;
    if (r <= 0) continue;
    // Dividing the floats written so far by the per-vertex float count gives the index the centre
    // vertex is about to take.
    const uint32_t centre = uint32_t(vertices.size() / ActorMeshBuffers::kPositionNormalFloats);
    // The normal y of end * 2 is -1 at the bottom and +1 at the top.
    vertices.insert(vertices.end(), {0, end, 0, 0, end * 2, 0});
    for (int j = 0; j <= slices; ++j) {
      const float theta = 2 * kPi * float(j) / float(slices);
      vertices.insert(vertices.end(),
                      {r * std::cos(theta), end, r * std::sin(theta), 0, end * 2, 0});
    }
    // A fan from the centre over slices+1 rim vertices. The last rim vertex repeats the first,
    // which closes the disc.
    for (int j = 0; j < slices; ++j)
      indices.insert(indices.end(), {centre, centre + 1 + uint32_t(j), centre + 2 + uint32_t(j)});
  }
}

}  // namespace

// glGetError hands back one recorded flag per call, so this loop keeps calling it until
// GL_NO_ERROR and logs every pending error.
void ReportGlErrors(QOpenGLFunctions_3_3_Core& gl, const char* file, int line) {
  for (GLenum error = gl.glGetError(); error != GL_NO_ERROR; error = gl.glGetError())
    qWarning("OpenGL error 0x%04x at %s:%d", error, file, line);
}

// Destroying GL objects needs the owning context current, so this destructor needs it too.
SceneRenderer::~SceneRenderer() { Release(); }

// Repeated calls return true at once. On any failure initialized_ stays false, so Render keeps
// returning without drawing.
bool SceneRenderer::Initialize() {
  if (initialized_) return true;
  if (!initializeOpenGLFunctions()) {
    qWarning("SceneRenderer: the context offers no OpenGL 3.3 core functions");
    return false;
  }
  // The && chain stops at the first stage that fails, and the program's log reports that stage's
  // message.
  const auto build = [](QOpenGLShaderProgram& program, const char* vertex, const char* fragment,
                        const char* name) {
    if (program.addShaderFromSourceCode(QOpenGLShader::Vertex, vertex) &&
        program.addShaderFromSourceCode(QOpenGLShader::Fragment, fragment) && program.link())
      return true;
    qWarning("SceneRenderer: the %s shaders failed: %s", name, qPrintable(program.log()));
    return false;
  };
  // The programs are built in order, and the first failure stops the rest and fails Initialize.
  if (!build(surfaceProgram_, kSurfaceVertexShader, kSurfaceFragmentShader, "surface") ||
      !build(lineProgram_, kLineVertexShader, kLineFragmentShader, "line") ||
      !build(skyProgram_, kSkyVertexShader, kSkyFragmentShader, "sky dome"))
    return false;

  // The attribute layout is recorded in lineVao_ against lineBuffer_. DrawLineVertices later
  // reallocates the same buffer object, so these pointers stay valid.
  lineVao_.create();
  lineVao_.bind();
  lineBuffer_.create();
  lineBuffer_.setUsagePattern(QOpenGLBuffer::StreamDraw);
  lineBuffer_.bind();
  const GLsizei stride = kLineFloats * sizeof(float);
  // Locations 0, 1 and 2 match aPosition, aOther and aColor in kLineVertexShader.
  for (GLuint location : {0u, 1u, 2u}) glEnableVertexAttribArray(location);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(6 * sizeof(float)));
  lineVao_.release();
  // The sky vertex shader takes its corners from gl_VertexID and has no attributes. A core profile
  // still needs a bound VAO to draw, so this one stays empty.
  skyVao_.create();

  // uniformLocation returns -1 for names the linker removed, and OpenGL ignores uniform writes to
  // location -1.
  const auto surface = [this](const char* name) { return surfaceProgram_.uniformLocation(name); };
  surfaceUniforms_.model = surface("uModel");
  surfaceUniforms_.normalMatrix = surface("uNormalMatrix");
  surfaceUniforms_.viewProjection = surface("uViewProjection");
  surfaceUniforms_.color = surface("uColor");
  surfaceUniforms_.lighting = surface("uLighting");
  surfaceUniforms_.eye = surface("uEye");
  surfaceUniforms_.textured = surface("uTextured");
  surfaceUniforms_.modulate = surface("uModulate");
  // Elements of a uniform array are looked up by name with their index, as in uLightPosition[0].
  for (int i = 0; i < 2; ++i) {
    const std::string index = "[" + std::to_string(i) + "]";
    surfaceUniforms_.lightPosition[i] = surface(("uLightPosition" + index).c_str());
    surfaceUniforms_.lightAmbient[i] = surface(("uLightAmbient" + index).c_str());
    surfaceUniforms_.lightDiffuse[i] = surface(("uLightDiffuse" + index).c_str());
    surfaceUniforms_.lightSpecular[i] = surface(("uLightSpecular" + index).c_str());
  }
  const auto line = [this](const char* name) { return lineProgram_.uniformLocation(name); };
  lineUniforms_.viewProjection = line("uViewProjection");
  lineUniforms_.viewport = line("uViewport");
  lineUniforms_.pointSize = line("uPointSize");
  lineUniforms_.stipple = line("uStipple");
  const auto sky = [this](const char* name) { return skyProgram_.uniformLocation(name); };
  skyUniforms_.forward = sky("uForward");
  skyUniforms_.right = sky("uRight");
  skyUniforms_.up = sky("uUp");
  skyUniforms_.domeUp = sky("uDomeUp");
  skyUniforms_.sunDirection = sky("uSunDirection");
  skyUniforms_.haze = sky("uHaze");
  skyUniforms_.sunZenithColor = sky("uSunZenithColor");
  skyUniforms_.sunDawnColor = sky("uSunDawnColor");
  skyUniforms_.hazeColor = sky("uHazeColor");
  skyUniforms_.skyColor = sky("uSkyColor");
  skyUniforms_.nightColor = sky("uNightColor");
  skyUniforms_.deepColor = sky("uDeepColor");

  // Uniforms that never change: the texture unit and the usual default material, a little
  // ambient and no highlight.
  surfaceProgram_.bind();
  // Unit 0 matches glActiveTexture(GL_TEXTURE0) and bind(0) in DrawActor.
  surfaceProgram_.setUniformValue("uTexture", 0);
  surfaceProgram_.setUniformValue("uAmbient", QVector4D(0.2f, 0.2f, 0.2f, 1));
  surfaceProgram_.setUniformValue("uSpecular", QVector4D(0, 0, 0, 1));
  surfaceProgram_.setUniformValue("uShininess", 16.0f);
  surfaceProgram_.release();
  RIGMORA_GL_CHECK(*this);
  initialized_ = true;
  return true;
}

// Frees the actor meshes, the cached shapes, the line and sky objects and the shaders. Initialize
// can then build everything again.
void SceneRenderer::Release() {
  DestroyActorMeshes();
  // The generic lambda serves both shape maps, whose keys differ but whose values are both
  // ShapeMesh pointers.
  const auto destroyShapes = [](auto& shapes) {
    for (auto& [key, mesh] : shapes) {
      mesh->vao.destroy();
      mesh->vertices.destroy();
      mesh->indices.destroy();
    }
    shapes.clear();
  };
  destroyShapes(spheres_);
  destroyShapes(cylinders_);
  lineVao_.destroy();
  lineBuffer_.destroy();
  skyVao_.destroy();
  surfaceProgram_.removeAllShaders();
  lineProgram_.removeAllShaders();
  skyProgram_.removeAllShaders();
  // Cleared last, so Render stops drawing until Initialize runs again.
  initialized_ = false;
}

// Buffers are destroyed explicitly before the meshes are dropped. The textures go too, so the next
// RebuildActor uploads them again.
void SceneRenderer::DestroyActorMeshes() {
  for (auto& mesh : actorMeshes_) {
    mesh->vao.destroy();
    mesh->posed.destroy();
    mesh->texCoords.destroy();
    mesh->indices.destroy();
  }
  actorMeshes_.clear();
  textures_.clear();
  // Clearing the built identities makes ActorLayoutCurrent fail next time and forces a rebuild.
  builtActor_ = nullptr;
  builtMaterials_ = nullptr;
}

// Pixel sizes set the viewport and the line shader's pixel scale. Logical sizes feed the
// projection and the sky's extents.
void SceneRenderer::Render(Scene& scene, int pixelWidth, int pixelHeight, int logicalWidth,
                           int logicalHeight) {
  if (!initialized_) return;
  Frame frame;
  // Clamped to at least 1, so a zero-sized widget still gets a valid viewport.
  frame.pixelWidth = std::max(pixelWidth, 1);
  frame.pixelHeight = std::max(pixelHeight, 1);
  frame.view = scene.Camera.ViewMatrix();
  // Row-vector order: a point p maps to p * view * projection, so view comes first.
  frame.viewProjection = frame.view * scene.Camera.ProjectionMatrix(logicalWidth, logicalHeight);
  frame.eye = scene.Camera.Position;
  // Lights attached to the camera keep their positions in eye space. This matrix carries them into
  // world space each frame, so they move with the eye.
  const TMatrix eyeToWorld = AffineInverse(frame.view);
  const SceneLight* lights[2] = {&scene.GLLightSource1, &scene.GLLightSource2};
  for (int i = 0; i < 2; ++i)
    frame.lightPosition[i] = lights[i]->AttachedToCamera
                                 ? TransformPoint(lights[i]->Position, eyeToWorld)
                                 : lights[i]->Position;

  // Viewport, clear values, masks, culling and point size are set every frame rather than carried
  // over from the last one.
  glViewport(0, 0, frame.pixelWidth, frame.pixelHeight);
  const TColorRGBA& background = scene.BackgroundColor;
  glClearColor(background.R, background.G, background.B, 1);
  glClearDepth(1);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Culling is off because the lit shader lights both sides of a surface, and open meshes must
  // show their back faces.
  glDisable(GL_CULL_FACE);
  // Makes the line shader's gl_PointSize take effect, which the skeleton joints need.
  glEnable(GL_PROGRAM_POINT_SIZE);
  // Materials are opaque: the alpha of a colour (the markers draw theirs at random) never lets
  // what lies behind show through, and depth order needs no sorting. The framebuffer's alpha
  // stays as cleared, 1, or the window would compose the picture as translucent.
  glDisable(GL_BLEND);
  // Alpha writes are masked so the cleared alpha of 1 survives every draw.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);

  // The sky is drawn first with depth off, so everything after it covers it.
  if (scene.EarthSkyDome.Visible) DrawSkyDome(scene, frame, logicalWidth, logicalHeight);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  if (scene.XYZGrid1.Visible) DrawGrid(scene, frame);
  if (scene.Actor && scene.ActorVisible) DrawActor(scene, frame);
  // Frees the GPU copies once the scene no longer holds an actor.
  if (!scene.Actor && builtActor_) DestroyActorMeshes();  // nothing to keep them for
  DrawNodes(scene, frame);
  // The skeleton lines are a layer of their own: they show with the model hidden too.
  if (scene.Actor && scene.Actor->OverlaySkeleton) {
    // A visible actor is prepared by DrawActor. A hidden one is prepared here instead, so a
    // changed actor is prepared once per frame whichever branch runs.
    if (!scene.ActorVisible && scene.Actor->Changed()) scene.Actor->PrepareForDrawing();
    DrawSkeletonOverlay(scene, frame);
  }
  // The overlay turns depth testing off and back on. These lines leave depth testing on and all
  // colour channels writable at the end of the frame.
  glEnable(GL_DEPTH_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  RIGMORA_GL_CHECK(*this);
}

// Fills the screen with one triangle and gives the shader the eye's axes, so each pixel can
// rebuild its view direction.
void SceneRenderer::DrawSkyDome(const Scene& scene, const Frame& frame, int logicalWidth,
                                int logicalHeight) {
  const SceneSkyDome& dome = scene.EarthSkyDome;
  // The eye's axes in world space are the columns of the view matrix.
  const TMatrix& view = frame.view;
  // In the row-vector view matrix the eye's x, y and z axes are its first three columns. The eye
  // looks down its negative z.
  const TAffineVector right{view.m[0][0], view.m[1][0], view.m[2][0]};
  const TAffineVector up{view.m[0][1], view.m[1][1], view.m[2][1]};
  const TAffineVector back{view.m[0][2], view.m[1][2], view.m[2][2]};
  float halfWidth, halfHeight;
  // The forward vector has unit length, so the direction through NDC (1, 1) is forward +
  // right*halfWidth + up*halfHeight.
  scene.Camera.HalfExtents(logicalWidth, logicalHeight, halfWidth, halfHeight);
  // A zero Direction normalises to zero here and falls back to +y.
  TAffineVector domeUp = Normalized(dome.Direction);
  if (domeUp == TAffineVector{}) domeUp = {0, 1, 0};
  // The sun stands SunElevation degrees above the horizon, towards the dome's Up side.
  TAffineVector towards = Cross(Cross(domeUp, dome.Up), domeUp);
  towards = Normalized(towards);
  if (towards == TAffineVector{}) towards = {1, 0, 0};
  // Degrees to radians. For SunElevation 30, sun = 0.866*towards + 0.5*domeUp.
  const float elevation = dome.SunElevation * kPi / 180;
  const TAffineVector sun =
      Add(Scaled(towards, std::cos(elevation)), Scaled(domeUp, std::sin(elevation)));

  // The sky must neither be hidden by depth nor write depth.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  skyProgram_.bind();
  skyProgram_.setUniformValue(skyUniforms_.forward, ToQt(Scaled(back, -1)));
  // Scaling the eye's axes by the half extents lets the shader map an NDC offset straight to a
  // world direction.
  skyProgram_.setUniformValue(skyUniforms_.right, ToQt(Scaled(right, halfWidth)));
  skyProgram_.setUniformValue(skyUniforms_.up, ToQt(Scaled(up, halfHeight)));
  skyProgram_.setUniformValue(skyUniforms_.domeUp, ToQt(domeUp));
  skyProgram_.setUniformValue(skyUniforms_.sunDirection, ToQt(sun));
  // Turbidity 15 gives 0.25, and anything from 54 up gives 0.9. The bounds keep both smoothstep
  // edge pairs strictly ordered, since smoothstep is undefined when edge0 >= edge1.
  skyProgram_.setUniformValue(skyUniforms_.haze, std::clamp(dome.Turbidity / 60, 0.05f, 0.9f));
  skyProgram_.setUniformValue(skyUniforms_.sunZenithColor, ToQt(dome.SunZenithColor));
  skyProgram_.setUniformValue(skyUniforms_.sunDawnColor, ToQt(dome.SunDawnColor));
  skyProgram_.setUniformValue(skyUniforms_.hazeColor, ToQt(dome.HazeColor));
  skyProgram_.setUniformValue(skyUniforms_.skyColor, ToQt(dome.SkyColor));
  skyProgram_.setUniformValue(skyUniforms_.nightColor, ToQt(dome.NightColor));
  skyProgram_.setUniformValue(skyUniforms_.deepColor, ToQt(dome.DeepColor));
  skyVao_.bind();
  glDrawArrays(GL_TRIANGLES, 0, 3);
  skyVao_.release();
  skyProgram_.release();
  // Only the mask is restored; Render turns depth testing back on.
  glDepthMask(GL_TRUE);
}

// Uploads one batch of kLineFloats vertices and draws it with the line program, as lines or
// points, under a 16-bit stipple.
void SceneRenderer::DrawLineVertices(const Frame& frame, GLenum mode,
                                     const std::vector<float>& vertices, int stipple,
                                     float pointSize) {
  // Empty batches return before anything is bound, so an empty grid or overlay costs no draw call.
  if (vertices.empty()) return;
  lineProgram_.bind();
  glUniformMatrix4fv(lineUniforms_.viewProjection, 1, GL_FALSE, &frame.viewProjection.m[0][0]);
  // Scaling the clip-space difference by the viewport makes the major-axis test compare pixels,
  // which matters in a non-square window.
  lineProgram_.setUniformValue(lineUniforms_.viewport,
                               QVector2D(frame.pixelWidth, frame.pixelHeight));
  lineProgram_.setUniformValue(lineUniforms_.pointSize, pointSize);
  lineProgram_.setUniformValue(lineUniforms_.stipple, stipple);
  lineVao_.bind();
  lineBuffer_.bind();
  // allocate replaces the whole buffer's contents each call. The VAO's attribute pointers still
  // refer to this buffer object.
  lineBuffer_.allocate(vertices.data(), int(vertices.size() * sizeof(float)));
  // Every kLineFloats floats make one vertex. For GL_POINTS, a vertex that carries itself as its
  // other end gets d = 0 and so stipples along x.
  glDrawArrays(mode, 0, GLsizei(vertices.size() / kLineFloats));
  lineVao_.release();
  lineProgram_.release();
}

// Lines lie in the y = 0 plane of the grid's local frame, offset by Position. One family runs
// along x at each z step and the other along z at each x step.
void SceneRenderer::DrawGrid(const Scene& scene, const Frame& frame) {
  const SceneGrid& grid = scene.XYZGrid1;
  lineVertices_.clear();
  // A Step of zero or less draws nothing, and DrawLineVertices skips the empty batch.
  if (grid.Step > 0) {
    const TAffineVector& at = grid.Position;
    // Counting steps keeps rounding from dropping or adding the last line.
    const int zLines = int(std::floor((grid.ZMax - grid.ZMin) / grid.Step + 1e-4f));
    for (int i = 0; i <= zLines; ++i) {
      const float z = grid.ZMin + float(i) * grid.Step;
      AppendLine(lineVertices_, Add(at, {grid.XMin, 0, z}), Add(at, {grid.XMax, 0, z}),
                 grid.LineColor);
    }
    const int xLines = int(std::floor((grid.XMax - grid.XMin) / grid.Step + 1e-4f));
    for (int i = 0; i <= xLines; ++i) {
      const float x = grid.XMin + float(i) * grid.Step;
      AppendLine(lineVertices_, Add(at, {x, 0, grid.ZMin}), Add(at, {x, 0, grid.ZMax}),
                 grid.LineColor);
    }
  }
  DrawLineVertices(frame, GL_LINES, lineVertices_, kSolid, 1);
}

// Needs scene.Actor to be non-null, as DrawActor guarantees. The layout is current only when
// actor, material library and generation are the same objects and values as at the last rebuild,
// and each shown mesh still matches its recorded source and layout.
bool SceneRenderer::ActorLayoutCurrent(const Scene& scene) const {
  const TGLActor* actor = scene.Actor;
  // After DestroyActorMeshes builtActor_ is null, so this test fails and forces a rebuild.
  if (actor != builtActor_ || scene.Materials != builtMaterials_ ||
      scene.ActorGeneration != builtGeneration_ ||
      actor->ShownMeshes().size() != actorMeshes_.size())
    return false;
  // Meshes are compared by position, which works because RebuildActor keeps one entry per shown
  // mesh in order.
  for (size_t i = 0; i < actorMeshes_.size(); ++i) {
    const TSkeletonMeshObject* mesh = actor->ShownMeshes()[i].get();
    if (mesh != actorMeshes_[i]->source || !actorMeshes_[i]->layout.FitsMesh(*mesh)) return false;
  }
  return true;
}

// Uploads each material name at most once. A missing library, material or image stores nothing, so
// that group draws untextured and the name is tried again on the next rebuild.
void SceneRenderer::UploadTexture(const std::string& name, const ImageMaterialLibrary* materials) {
  if (!materials || textures_.count(name)) return;
  const ImageMaterial* material = materials->Find(name);
  if (!material || material->image.isNull()) return;
  // QImage rows run top to bottom; OpenGL's first row is t = 0. SMD texture coordinates put
  // v = 0 at the image's bottom, so the bottom row goes first.
  QImage level = material->image.convertToFormat(QImage::Format_RGBA8888).mirrored();
  // Storage is immutable: size, format and level count are fixed before allocateStorage, and the
  // levels are then filled with glTexSubImage2D.
  auto texture = std::make_unique<QOpenGLTexture>(QOpenGLTexture::Target2D);
  texture->setFormat(QOpenGLTexture::RGBA8_UNorm);
  texture->setSize(level.width(), level.height());
  // maximumMipLevels runs down to 1x1. A 256x64 image has 9 levels: 256x64, 128x32, and so on to
  // 4x1, 2x1 and 1x1.
  const int levels = material->linearMipmapped ? texture->maximumMipLevels() : 1;
  texture->setMipLevels(levels);
  texture->allocateStorage(QOpenGLTexture::RGBA, QOpenGLTexture::UInt8);
  texture->bind();
  // The smaller levels are averaged here: a software renderer would first compile a shader to
  // generate them, which costs more than the averaging.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Each level is scaled from the previous one, halving each side but never going below 1.
  for (int i = 0; i < levels; ++i) {
    if (i > 0)
      level = level.scaled(std::max(1, level.width() / 2), std::max(1, level.height() / 2),
                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Format_RGBA8888 has 4 bytes per pixel, so the row length in pixels is bytesPerLine / 4.
    // QImage rows are 4-byte aligned, which matches the alignment set above.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, int(level.bytesPerLine() / 4));
    glTexSubImage2D(GL_TEXTURE_2D, i, 0, 0, level.width(), level.height(), GL_RGBA,
                    GL_UNSIGNED_BYTE, level.constBits());
  }
  // Resets the row length so later pixel uploads in this context read tightly packed rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  texture->release();
  // Mipmapped materials sample trilinearly. The rest use nearest filtering, which also never reads
  // the missing smaller levels.
  if (material->linearMipmapped)
    texture->setMinMagFilters(QOpenGLTexture::LinearMipMapLinear, QOpenGLTexture::Linear);
  else
    texture->setMinMagFilters(QOpenGLTexture::Nearest, QOpenGLTexture::Nearest);
  // Repeat lets texture coordinates beyond 0..1 tile.
  texture->setWrapMode(QOpenGLTexture::Repeat);
  textures_.emplace(name, std::move(texture));
}

// Records which actor, library and generation were built, then gives each shown mesh its own
// buffers.
void SceneRenderer::RebuildActor(const Scene& scene) {
  DestroyActorMeshes();
  builtActor_ = scene.Actor;
  builtMaterials_ = scene.Materials;
  builtGeneration_ = scene.ActorGeneration;

  // Every shown mesh gets an entry even when it has no indices. That keeps index i matching
  // ShownMeshes()[i] for ActorLayoutCurrent and the pose update.
  for (const auto& source : scene.Actor->ShownMeshes()) {
    auto mesh = std::make_unique<ActorMesh>();
    mesh->source = source.get();
    mesh->layout.Build(*source);
    open_trace::Mark("mesh layout");
    const ActorMeshBuffers& layout = mesh->layout;
    // A mesh without indices keeps an uncreated VAO, and DrawActor skips it.
    if (!layout.Indices().empty()) {
      // Buffers and attribute state are recorded while this VAO is bound, including the element
      // buffer bound further down.
      mesh->vao.create();
      mesh->vao.bind();
      mesh->posed.create();
      mesh->posed.setUsagePattern(QOpenGLBuffer::DynamicDraw);
      mesh->posed.bind();
      // Positions and normals live in their own DynamicDraw buffer, because DrawActor rewrites it
      // whenever the pose changes.
      mesh->posed.allocate(layout.PositionsNormals().data(),
                           int(layout.PositionsNormals().size() * sizeof(float)));
      SetPositionNormalAttributes();
      mesh->texCoords.create();
      mesh->texCoords.bind();
      mesh->texCoords.allocate(layout.TexCoords().data(),
                               int(layout.TexCoords().size() * sizeof(float)));
      // Texture coordinates come from a separate static buffer, two tightly packed floats per
      // vertex, read as aTexCoord.
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
      mesh->indices.create();
      mesh->indices.bind();
      mesh->indices.allocate(layout.Indices().data(),
                             int(layout.Indices().size() * sizeof(uint32_t)));
      mesh->vao.release();
      open_trace::Mark("buffers");
      // Textures are uploaded per material group once the mesh's buffers exist.
      for (const auto& group : layout.Groups()) UploadTexture(group.MaterialName, scene.Materials);
      open_trace::Mark("textures");
    }
    actorMeshes_.push_back(std::move(mesh));
  }
  RIGMORA_GL_CHECK(*this);
}

// Leaves surfaceProgram_ bound with the per-frame uniforms set. Callers draw and then release it.
void SceneRenderer::SetSurfaceUniforms(const Scene& scene, const Frame& frame) {
  surfaceProgram_.bind();
  // The matrix goes untransposed under the storage convention noted at the shaders.
  glUniformMatrix4fv(surfaceUniforms_.viewProjection, 1, GL_FALSE, &frame.viewProjection.m[0][0]);
  surfaceProgram_.setUniformValue(surfaceUniforms_.lighting, scene.Lighting);
  surfaceProgram_.setUniformValue(surfaceUniforms_.eye, ToQt(frame.eye));
  const SceneLight* lights[2] = {&scene.GLLightSource1, &scene.GLLightSource2};
  for (int i = 0; i < 2; ++i) {
    surfaceProgram_.setUniformValue(surfaceUniforms_.lightPosition[i],
                                    ToQt(frame.lightPosition[i]));
    surfaceProgram_.setUniformValue(surfaceUniforms_.lightAmbient[i], ToQt(lights[i]->Ambient));
    surfaceProgram_.setUniformValue(surfaceUniforms_.lightDiffuse[i], ToQt(lights[i]->Diffuse));
    surfaceProgram_.setUniformValue(surfaceUniforms_.lightSpecular[i], ToQt(lights[i]->Specular));
  }
  // Defaults for node shapes: no texture, and modulate on. DrawActor overrides both per group.
  surfaceProgram_.setUniformValue(surfaceUniforms_.textured, false);
  surfaceProgram_.setUniformValue(surfaceUniforms_.modulate, true);
}

// Needs surfaceProgram_ to be bound.
void SceneRenderer::SetModel(const TMatrix& model) {
  glUniformMatrix4fv(surfaceUniforms_.model, 1, GL_FALSE, &model.m[0][0]);
  // Normals take the inverse transpose; stored by rows and read by columns, that is the
  // inverse's 3x3 part transposed once more.
  const TMatrix inverse = AffineInverse(model);
  // GL reads this array column by column, so the matrix it sees is the inverse's 3x3 part as
  // stored. That is the inverse transpose for column vectors. Scaling x by 2 turns normal (1,0,0)
  // into (0.5,0,0), which the shader then normalises.
  GLfloat normal[9];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) normal[r * 3 + c] = inverse.m[c][r];
  glUniformMatrix3fv(surfaceUniforms_.normalMatrix, 1, GL_FALSE, normal);
}

// Needs a VAO and an interleaved position/normal buffer bound. Each vertex holds 3 position floats
// followed by 3 normal floats.
void SceneRenderer::SetPositionNormalAttributes() {
  const GLsizei stride = ActorMeshBuffers::kPositionNormalFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(3 * sizeof(float)));
}

// Brings the GPU copy up to date with the actor's pose, then draws each mesh's material groups.
void SceneRenderer::DrawActor(Scene& scene, const Frame& frame) {
  TGLActor& actor = *scene.Actor;
  // Read before PrepareForDrawing, which runs first so the rebuild or pose update below sees the
  // prepared pose.
  const bool changed = actor.Changed();
  if (changed) actor.PrepareForDrawing();
  if (!ActorLayoutCurrent(scene)) {
    open_trace::Mark("pose");
    RebuildActor(scene);  // uploads the pose just prepared
  } else if (changed) {
    // Meshes without buffers are skipped, and so is any mesh for which UpdatePose reports false.
    // The whole posed buffer is rewritten in place.
    for (size_t i = 0; i < actorMeshes_.size(); ++i) {
      ActorMesh& mesh = *actorMeshes_[i];
      if (!mesh.posed.isCreated() || !mesh.layout.UpdatePose(*actor.ShownMeshes()[i])) continue;
      mesh.posed.bind();
      // The layout still fits, so the data is exactly as large as the buffer allocated at rebuild.
      mesh.posed.write(0, mesh.layout.PositionsNormals().data(),
                       int(mesh.layout.PositionsNormals().size() * sizeof(float)));
      mesh.posed.release();
    }
  }

  SetSurfaceUniforms(scene, frame);
  // Both the actor's meshes and its skeleton overlay use ActorMatrix as the model matrix.
  SetModel(scene.ActorMatrix);
  // Untextured surfaces are white; lit, they reflect like the usual default material.
  const QVector4D colour = scene.Lighting ? QVector4D(0.8f, 0.8f, 0.8f, 1) : QVector4D(1, 1, 1, 1);
  // Unlit untextured groups show pure white. Lit, the diffuse of 0.8 matches the default ambient
  // set in Initialize.
  surfaceProgram_.setUniformValue(surfaceUniforms_.color, colour);
  glActiveTexture(GL_TEXTURE0);
  for (const auto& mesh : actorMeshes_) {
    if (!mesh->vao.isCreated()) continue;
    mesh->vao.bind();
    for (const auto& group : mesh->layout.Groups()) {
      // Empty groups are skipped before any texture or uniform work.
      if (group.Count == 0) continue;
      const ImageMaterial* material =
          scene.Materials ? scene.Materials->Find(group.MaterialName) : nullptr;
      const auto texture = textures_.find(group.MaterialName);
      // A texture is used only if the material exists, is enabled and has an uploaded texture.
      const bool textured =
          material && material->enabled && texture != textures_.end() && texture->second;
      surfaceProgram_.setUniformValue(surfaceUniforms_.textured, textured);
      // With no material the texture modulates the lit colour. A material with modulate off shows
      // its texel colour unlit, with the highlight still added.
      surfaceProgram_.setUniformValue(surfaceUniforms_.modulate, !material || material->modulate);
      if (textured) texture->second->bind(0);
      // The index buffer offset is in bytes, so First is multiplied by the size of a uint32_t.
      glDrawElements(GL_TRIANGLES, GLsizei(group.Count), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(group.First * sizeof(uint32_t)));
      if (textured) texture->second->release(0);
    }
    mesh->vao.release();
  }
  surfaceProgram_.release();
  RIGMORA_GL_CHECK(*this);
}

// Node shapes carry only positions and normals. Disabling attribute 2 makes aTexCoord read a
// constant value, and the shader ignores it because uTextured is false for nodes.
void SceneRenderer::UploadShape(ShapeMesh& mesh, const std::vector<float>& vertices,
                                const std::vector<uint32_t>& indices) {
  mesh.vao.create();
  mesh.vao.bind();
  mesh.vertices.create();
  mesh.vertices.bind();
  mesh.vertices.allocate(vertices.data(), int(vertices.size() * sizeof(float)));
  SetPositionNormalAttributes();
  glDisableVertexAttribArray(2);
  mesh.indices.create();
  mesh.indices.bind();
  mesh.indices.allocate(indices.data(), int(indices.size() * sizeof(uint32_t)));
  mesh.vao.release();
  // Kept for glDrawElements in DrawNodes.
  mesh.indexCount = int(indices.size());
}

// operator[] inserts an empty slot on first use, and the mesh is built then. Later calls with the
// same tessellation return the cached mesh.
SceneRenderer::ShapeMesh& SceneRenderer::SphereMesh(int slices, int stacks) {
  auto& slot = spheres_[{slices, stacks}];
  if (!slot) {
    slot = std::make_unique<ShapeMesh>();
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    SphereGeometry(slices, stacks, vertices, indices);
    UploadShape(*slot, vertices, indices);
  }
  return *slot;
}

SceneRenderer::ShapeMesh& SceneRenderer::CylinderMesh(int slices, int stacks, float topRadius,
                                                      float bottomRadius) {
  // Radii ratios are keys compared as exact floats, so slightly different ratios each get their
  // own mesh.
  auto& slot = cylinders_[{slices, stacks, topRadius, bottomRadius}];
  if (!slot) {
    slot = std::make_unique<ShapeMesh>();
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    CylinderGeometry(slices, stacks, topRadius, bottomRadius, vertices, indices);
    UploadShape(*slot, vertices, indices);
  }
  return *slot;
}

// Picks a cached unit mesh and sets model to the scaling that sizes it, placed by absolute. Kinds
// other than sphere and cylinder return null and only their axes are drawn.
SceneRenderer::ShapeMesh* SceneRenderer::ShapeFor(const SceneNode& node, const TMatrix& absolute,
                                                   TMatrix& model) {
  // Fewer than 3 slices or 1 stack would give no area, and a sphere needs 2 stacks for a middle
  // row.
  const int slices = std::max(node.Slices, 3);
  const int stacks = std::max(node.Stacks, 1);
  if (node.Kind() == SceneNodeKind::Sphere) {
    // Radius 2 with Scale (1, 1, 0.5) gives an ellipsoid with semi-axes 2, 2 and 1.
    model = Scaling(node.Radius * node.Scale.X, node.Radius * node.Scale.Y,
                    node.Radius * node.Scale.Z) *
            absolute;
    return &SphereMesh(slices, std::max(stacks, 2));
  }
  if (node.Kind() == SceneNodeKind::Cylinder) {
    // Meshes are kept for the radii's ratio; the size comes from the model matrix.
    const float radius = std::max(node.TopRadius, node.BottomRadius);
    // Both radii zero or less means no shape.
    if (radius <= 0) return nullptr;
    // Top 1, bottom 2 and Height 3 give radius 2, mesh radii 0.5 and 1, and scale (2, 3, 2): world
    // radii 1 and 2, height 3.
    model = Scaling(radius, node.Height, radius) * absolute;
    return &CylinderMesh(slices, stacks, node.TopRadius / radius, node.BottomRadius / radius);
  }
  return nullptr;
}

// Draws each shown node's shape straight away and collects axis lines to draw afterwards in one
// batch.
void SceneRenderer::DrawNodes(const Scene& scene, const Frame& frame) {
  SetSurfaceUniforms(scene, frame);
  lineVertices_.clear();
  // Each axis line from a node's origin has this length whatever the node's scale, because the
  // axis rows are normalised.
  const float length = scene.AxesLength;
  const auto draw = [&](const SceneNode& node, const TMatrix& absolute) {
    if (node.ShowAxes) {
      // In a row-vector matrix, row 3 is the translation and rows 0 to 2 are the local axes in
      // world space.
      const TAffineVector origin = Row(absolute, 3);
      for (int axis = 0; axis < 3; ++axis) {
        const TAffineVector direction = Scaled(Normalized(Row(absolute, axis)), length);
        AppendLine(lineVertices_, origin, Add(origin, direction), kAxisColors[axis][0]);
        // The negative half of each axis uses its half-intensity colour.
        AppendLine(lineVertices_, origin, Add(origin, Scaled(direction, -1)), kAxisColors[axis][1]);
      }
    }
    TMatrix model;
    ShapeMesh* mesh = ShapeFor(node, absolute, model);
    // A null mesh means no surface, but the axes were already queued.
    if (!mesh) return;
    SetModel(model);
    surfaceProgram_.setUniformValue(surfaceUniforms_.color, ToQt(node.Diffuse));
    mesh->vao.bind();
    glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    mesh->vao.release();
  };
  const TMatrix identity = TMatrix::Identity();
  for (const SceneNode* root : scene.NodeRoots())
    ForEachShownNode(*root, identity, draw);
  // The surface program is released before the line program draws the queued axes.
  surfaceProgram_.release();
  // The axes are dashed and depth-tested, so shapes can hide them.
  DrawLineVertices(frame, GL_LINES, lineVertices_, kAxesStipple, 1);
  RIGMORA_GL_CHECK(*this);
}

// Draws the actor's bones as white lines and its joints as white 5-pixel points, both placed by
// ActorMatrix and drawn without depth testing.
void SceneRenderer::DrawSkeletonOverlay(const Scene& scene, const Frame& frame) {
  BuildSkeletonOverlay(scene.Actor->Skeleton, overlayJoints_, overlayBones_);
  const TColorRGBA white{1, 1, 1, 1};
  lineVertices_.clear();
  // Bones come as pairs of end points. A trailing unpaired point is ignored by the i + 1 bound.
  for (size_t i = 0; i + 1 < overlayBones_.size(); i += 2)
    AppendLine(lineVertices_, TransformPoint(overlayBones_[i], scene.ActorMatrix),
               TransformPoint(overlayBones_[i + 1], scene.ActorMatrix), white);
  pointVertices_.clear();
  for (const TAffineVector& joint : overlayJoints_) {
    const TAffineVector p = TransformPoint(joint, scene.ActorMatrix);
    // A joint passes itself as its other end. Under kSolid nothing is discarded whichever axis the
    // shader picks.
    AppendVertex(pointVertices_, p, p, white);
  }
  // Depth testing is off so the skeleton shows through the model, and it is turned back on after
  // both draws.
  glDisable(GL_DEPTH_TEST);
  DrawLineVertices(frame, GL_LINES, lineVertices_, kSolid, 1);
  DrawLineVertices(frame, GL_POINTS, pointVertices_, kSolid, 5);
  glEnable(GL_DEPTH_TEST);
}
