// One pick against one drawn frame of the 500 000-triangle model with 60 joint markers, both in
// an 800 x 600 offscreen framebuffer and both waited for on the GPU. Needs OpenGL 3.3 (run under
// xvfb-run without a display); prints a note and measures nothing without it.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <cstdio>
#include <memory>

#include "bench/SmdGenerator.h"
#include "document/Actor.h"
#include "scene/CameraNavigation.h"
#include "scene/Scene.h"
#include "scene/SceneRenderer.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

// The context, the drawing target and a scene showing the model, made once per run.
struct PickSetup {
  QOpenGLContext context;
  QOffscreenSurface surface;
  std::unique_ptr<QOpenGLFramebufferObject> target;
  TGLActor actor;
  Scene scene;
  SceneRenderer renderer;
  bool ready = false;

  PickSetup() {
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    context.setFormat(format);
    surface.setFormat(format);
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface) || !renderer.Initialize()) return;
    target = std::make_unique<QOpenGLFramebufferObject>(
        kWidth, kHeight, QOpenGLFramebufferObject::CombinedDepthStencil);
    actor.LoadFile(rigmora_bench::EnsureModelFile(500000));
    scene.Actor = &actor;
    scene.Actor->OverlaySkeleton = false;
    for (int i = 0; i < rigmora_bench::kGeneratedBoneCount; ++i) {
      SceneNode* marker = scene.GLDummyCube2.AddChild(SceneNodeKind::DummyCube);
      marker->SetMatrix(LocalMatrix({float(i % 10) * 4 - 20, float(i / 10) * 4 - 10, 0}, {}));
      marker->AddChild(SceneNodeKind::Sphere)->Scale = {2, 2, 2};
      marker->AddChild(SceneNodeKind::Cylinder)->Height = 4;
    }
    const ViewPlacement placement = ResetViewPlacement(actor.Skeleton.Frames, true, 0);
    scene.Camera.Target = placement.Target;
    scene.Camera.Position = placement.Camera;
    scene.Camera.FocalLength = kHeight / 9.6f;
    DrawFrame();  // uploads the meshes
    ready = true;
  }

  void DrawFrame() {
    target->bind();
    renderer.Render(scene, kWidth, kHeight, kWidth, kHeight);
    context.functions()->glFinish();
  }
};

// Made on first use; main frees it while the application and the context still exist.
std::unique_ptr<PickSetup> setup;

PickSetup& Setup() {
  if (!setup) setup = std::make_unique<PickSetup>();
  return *setup;
}

void BM_DrawFrame(benchmark::State& state) {
  PickSetup& scene = Setup();
  if (!scene.ready) return state.SkipWithError("no OpenGL 3.3 context: run under xvfb-run");
  for (auto _ : state) scene.DrawFrame();
}

void BM_Pick(benchmark::State& state) {
  PickSetup& scene = Setup();
  if (!scene.ready) return state.SkipWithError("no OpenGL 3.3 context: run under xvfb-run");
  for (auto _ : state)
    benchmark::DoNotOptimize(
        scene.renderer.Pick(scene.scene, kWidth / 2, kHeight / 2, kWidth, kHeight, 1));
}

}  // namespace

BENCHMARK(BM_DrawFrame)->Name("frame/model_500k")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pick)->Name("pick/model_500k")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (setup && setup->context.isValid()) setup->context.makeCurrent(&setup->surface);
  setup.reset();
  return 0;
}
